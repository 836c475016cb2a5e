#pragma once
#include "fixtures.h"
#include "screenstate.h"
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

// The base of a suite whose tests share one hub on fresh databases: the hub
// is made before the suite's first test (databases named after the suite)
// and dropped after its last; each test runs inside a ScreenState guard.
// A suite that needs something before or after the hub is made declares its
// own SetUpTestSuite and calls createHub there.
class HubTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { createHub(); }
    static void TearDownTestSuite() { destroyHub(); }

protected:
    // `prefix` names the databases (the suite's name, lower case, when empty).
    static void createHub(const QString& prefix = {}, bool withDataModule = true);
    static void destroyHub();

    static TestHub& testHub() { return *hub_; }
    static shell::HubContext& hub() { return **hub_; }
    static data::TGenericoDb& dm() { return *hub_->dataModule(); }
    static const TestProgramFolder& folder() { return hub_->folder(); }
    // The network (and single machine's workstation) database and the
    // scratch database of the hub.
    static QString base() { return hub_->folder().base(); }
    static QString tmp() { return hub_->folder().base() + QStringLiteral("tmp"); }

    ScreenState screen;

private:
    static inline std::unique_ptr<TestHub> hub_;
};

} // namespace testing_support
