// SPDX-License-Identifier: GPL-3.0-or-later
#include "unloader/window/fKill.h"

#include "platform/modules/modules.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fixedsize.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/icons.h"
#include "platform/ui/toolwindow.h"
#include "platform/ui/windowplacement.h"
#include "unloader/unloading.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

// Lays the window's controls out, one statement a control: long by nature.
// NOLINTNEXTLINE(readability-function-size)
TFormKill::TFormKill(qb::Dialogs& dialogs, qb::ModuleService& modules, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), modules_(modules) {
    setObjectName(QStringLiteral("FormKill"));
    setWindowTitle(QStringLiteral("Déchargeur de DLL"));
    qb::placeOnShow(this, qb::Placement::centredOnOwner());
    qb::makeToolTitleBar(this);

    Banner = new QLabel(QStringLiteral("Modules chargés dans le noyau\n"
                                       "Sélection multiple : Ctrl ou Maj"),
                        this);
    Banner->setObjectName(QStringLiteral("Banner"));
    Banner->setAlignment(Qt::AlignCenter);
    Banner->setFrameShape(QFrame::Panel);
    Banner->setFrameShadow(QFrame::Raised);
    Banner->setMargin(6);
    QFont bannerFont = Banner->font();
    bannerFont.setBold(true);
    Banner->setFont(bannerFont);

    Header = new QLabel(QStringLiteral("DLL Chargées"), this);
    Header->setObjectName(QStringLiteral("Header"));
    Header->setAlignment(Qt::AlignCenter);
    Header->setFrameShape(QFrame::Panel);
    Header->setFrameShadow(QFrame::Sunken);
    Header->setMargin(3);

    lbDLLList = new QListWidget(this);
    lbDLLList->setObjectName(QStringLiteral("lbDLLList"));
    lbDLLList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbDLLList->setSortingEnabled(false);
    lbDLLList->setUniformItemSizes(true);

    // Where the system has no modules to list, or its list cannot be read, a line saying so
    // stands in the list's place: nothing there can be selected.
    ListNote = new QLabel(this);
    ListNote->setObjectName(QStringLiteral("ListNote"));
    ListNote->setAlignment(Qt::AlignCenter);
    ListNote->setWordWrap(true);
    ListNote->setFrameShape(QFrame::StyledPanel);
    ListNote->setFrameShadow(QFrame::Sunken);
    ListNote->setMargin(6);
    ListPlace = new QStackedWidget(this);
    ListPlace->setObjectName(QStringLiteral("ListPlace"));
    ListPlace->addWidget(lbDLLList);
    ListPlace->addWidget(ListNote);

    Confirm = new QCheckBox(QStringLiteral("&Confirmer déchargement"), this);
    Confirm->setObjectName(QStringLiteral("Confirm"));
    Confirm->setChecked(false);

    BtnUnload = new QPushButton(qb::icons::stop(), QStringLiteral("&Kill"), this);
    BtnUnload->setObjectName(QStringLiteral("BtnUnload"));
    BtnUnload->setEnabled(true);
    BtnRefresh = new QPushButton(qb::icons::swap(), QStringLiteral("&Rafraichir"), this);
    BtnRefresh->setObjectName(QStringLiteral("BtnRefresh"));
    BtnClose = new QPushButton(qb::icons::exit(), QStringLiteral("&Fermer"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    // Enter must not unload what happens to be selected.
    for (QPushButton* button : {BtnUnload, BtnRefresh, BtnClose}) {
        button->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnUnload);
    buttons->addWidget(BtnRefresh);
    buttons->addStretch(1);
    buttons->addWidget(BtnClose);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addWidget(Banner);
    column->addWidget(Header);
    column->addWidget(ListPlace, 1);
    column->addWidget(Confirm);
    column->addLayout(buttons);

    qb::connectGuarded(BtnUnload, &QPushButton::clicked, dialogs_, this,
                       [this] { btnUnloadClick(); });
    qb::connectGuarded(BtnRefresh, &QPushButton::clicked, dialogs_, this,
                       [this] { btnRefreshClick(); });
    qb::connectGuarded(BtnClose, &QPushButton::clicked, dialogs_, this,
                       [this] { btnCloseClick(); });
    qb::connectGuarded(lbDLLList, &QListWidget::itemClicked, dialogs_, this,
                       [this] { lbDLLListClick(); });

    resize(360, 420);
    qb::makeFixedSize(this);

    qb::guarded(dialogs_, this, [this] { FormCreate(); });
}

void TFormKill::FormCreate() {
    listed_.clear();
    LoadListBox();
}

void TFormKill::LoadListBox() {
    lbDLLList->clear();
    listed_.clear();
    qb::unloader::DllListing listing;
    try {
        listing = qb::unloader::readDllListing(modules_);
    } catch (const std::bad_alloc&) {
        // The listing ends here with nothing kept, so that no item stands for a copy that
        // was given back.
        listed_.clear();
        Header->setText(QString::fromStdString(qb::unloader::dllHeaderCaption(0)));
        dialogs_.messageDlg(this, QStringLiteral("Plus de mémoire. Abandon."), qb::MsgKind::Error,
                            qb::MsgButton::Abort);
        return;
    }
    const bool listed = listing.state == qb::unloader::DllListing::State::Listed;
    listed_ = std::move(listing.dlls);
    ListNote->setText(QString::fromStdString(listing.note));
    ListPlace->setCurrentWidget(listed ? static_cast<QWidget*>(lbDLLList) : ListNote);
    // Nothing to unload without a list; without modules at all, nothing to refresh either.
    BtnUnload->setEnabled(listed);
    BtnRefresh->setEnabled(listing.state != qb::unloader::DllListing::State::NoModules);
    showListed();
}

bool TFormKill::IsDLL(const qb::ModuleEntry& module) {
    return qb::unloader::isDll(modules_, module);
}

void TFormKill::btnRefreshClick() {
    LoadListBox();
}

void TFormKill::btnUnloadClick() {
    std::vector<qb::unloader::Refusal> refusals;
    try {
        const int count = std::min(lbDLLList->count(), static_cast<int>(listed_.size()));
        for (int i = 0; i < count; ++i) {
            if (!lbDLLList->item(i)->isSelected()) {
                continue;
            }
            const std::string& name = listed_[static_cast<std::size_t>(i)].entry.name;
            if (Confirm->isChecked()) {
                const qb::MsgButton answer = dialogs_.messageDlg(
                    this, QString::fromStdString(qb::unloader::unloadQuestion(name)),
                    qb::MsgKind::Confirmation, qb::MsgButton::OK | qb::MsgButton::Cancel);
                if (answer != qb::MsgButton::OK) {
                    continue;
                }
            }
            if (auto refusal = qb::unloader::unloadModule(modules_, name)) {
                refusals.push_back(std::move(*refusal));
            }
        }
    } catch (...) {
        // The list is rebuilt whatever happened, so that items and copies match again.
        qb::guarded(dialogs_, this, [this] { LoadListBox(); });
        throw;
    }
    LoadListBox();
    if (!refusals.empty()) {
        throw qb::unloader::EUnloadRefused(refusals);
    }
}

void TFormKill::lbDLLListClick() {
    BtnUnload->setEnabled(true);
}

void TFormKill::btnCloseClick() {
    accept();
}

void TFormKill::showListed() {
    QStringList items;
    items.reserve(static_cast<qsizetype>(listed_.size()));
    for (const qb::unloader::ListedDll& dll : listed_) {
        items.append(QString::fromStdString(dll.itemText));
    }
    lbDLLList->addItems(items);
    Header->setText(QString::fromStdString(qb::unloader::dllHeaderCaption(listed_.size())));
}
