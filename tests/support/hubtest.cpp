#include "hubtest.h"
#include <QCoreApplication>
#include <QEvent>

namespace testing_support {

void HubTest::createHub(const QString& prefix, bool withDataModule)
{
    QString name = prefix;
    if (name.isEmpty()) {
        const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        name = suite ? QString::fromLatin1(suite->name()).toLower().left(10) : QStringLiteral("t");
    }
    hub_ = std::make_unique<TestHub>(name, withDataModule);
}

void HubTest::destroyHub()
{
    // Screens closed by the tests wait for their deletion; they hold the
    // hub's connections, so they go first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    hub_.reset();
}

} // namespace testing_support
