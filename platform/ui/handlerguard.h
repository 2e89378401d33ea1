// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/dialogs.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// Every event handler of a window runs inside this guard: a failure ends the handler and its
// message goes to the application's error box, while the window stays open with its state.
// No exception ever reaches Qt's event loop.
namespace qb {

// The text the error box shows when memory ran out.
inline constexpr const char* outOfMemoryText = "Mémoire insuffisante";
// The text for a failure that carries no message of its own.
inline constexpr const char* unexpectedErrorText = "Erreur inattendue";

// Runs `handler`; a qb::Error or any std::exception is shown with showError (its what()
// text, UTF-8), std::bad_alloc as "Mémoire insuffisante", anything else as
// "Erreur inattendue". Returns true when the handler ended normally.
bool guarded(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler);

namespace detail {

template <typename F, typename Tuple, std::size_t... I>
constexpr bool invocableWithFirst(std::index_sequence<I...>) {
    return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
}

// Calls `f` with as many leading arguments of the signal as it takes, as Qt does for slots.
template <std::size_t N, typename F, typename Tuple>
void invokeWithPrefix(F& f, Tuple& args) {
    if constexpr (invocableWithFirst<F, Tuple>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            std::invoke(f, std::get<I>(args)...);
        }
        (std::make_index_sequence<N>{});
    } else if constexpr (N > 0) {
        invokeWithPrefix<N - 1>(f, args);
    } else {
        static_assert(N != 0, "the handler cannot take the signal's arguments");
    }
}

} // namespace detail

// Connects `signal` of `sender` to `handler`, run inside the guard. The handler may take the
// signal's leading arguments or none. The connection ends with the sender, or with `parent`
// when one is given (it is also the parent of the error box). `dialogs` must outlive it.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Dialogs& dialogs,
                                       QWidget* parent, Handler handler) {
    QObject* context = parent ? static_cast<QObject*>(parent) : static_cast<QObject*>(sender);
    return QObject::connect(sender, signal, context,
                            [&dialogs, parent = QPointer<QWidget>(parent),
                             handler = std::move(handler)](auto... args) mutable {
                                guarded(dialogs, parent.data(), [&] {
                                    auto packed = std::forward_as_tuple(args...);
                                    detail::invokeWithPrefix<sizeof...(args)>(handler, packed);
                                });
                            });
}

} // namespace qb
