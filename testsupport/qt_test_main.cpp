// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every widget test program: one QApplication for the whole run, then the tests.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
