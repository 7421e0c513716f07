// The window's commands start their jobs and return; tests wait for the end.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QtTest/QTest>

#include "ui/session/Session.h"

namespace zendrel::ui::test {

inline bool Busy(QObject& window) {
    const Session* session = window.findChild<Session*>();
    return session != nullptr && session->IsBusy();
}

// Until the job has ended and what it shows at its end has been shown.
inline void WaitForJob(QObject& window) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Busy(window); }, 60000));
}

}  // namespace zendrel::ui::test
