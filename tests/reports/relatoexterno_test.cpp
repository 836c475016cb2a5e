// The report centre started alone: the user from the command line, refused
// when unknown or when the version check stops the program.
#include "boxanswers.h"
#include "hubtest.h"
#include "platform/db/query.h"
#include "reports/relatoexterno.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

// Starts the report centre through reports::RelatoExterno with a table of command lines and
// checks, for each one, whether it opens, which rights end up in ListaDireitos and whether a
// message comes up. The suite makes one hub with a single user in senhagr, and the cases share it.
// Each case passes its own two callbacks, one counting the loads and one answering the version
// check.
class StandAloneCentre : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"relato"_s);
        hub().schema().RebuildTable(u"senhagr"_s, false);
        db::Query q(&hub().ZivaraRede);
        ASSERT_TRUE(q.exec(u"insert into senhagr (apelido,nome,direitos) values ('ANA MARIA SOUZA','ANA',"
                           u"'Relatório {relatorioestoquever} [T]\\r\\nFinanceiro {relatoriofinanceirover} [F]')"_s))
            << q.lastErrorText().toStdString();
    }
};

TEST_F(StandAloneCentre, TakesTheCommandLineUserAndRefusesWhatItMust)
{
    // The word counts only right after the program name, and its case does not matter.
    EXPECT_TRUE(reports::isStandAloneStart({u"zivara"_s, u"RELATO"_s}));
    EXPECT_FALSE(reports::isStandAloneStart({u"zivara"_s, u"busca"_s, u"relato"_s}));

    struct Case {
        const char* what;
        QStringList args;
        bool versionOk;
        bool opens;
        QString user;
    };
    // The user's name starts at the fifth argument, so a and b are skipped. At most three words
    // are taken: "extra" is dropped.
    const QStringList head{u"zivara"_s, u"relato"_s, u"a"_s, u"b"_s};
    const Case cases[] = {
        {"three words", head + QStringList{u"ANA"_s, u"MARIA"_s, u"SOUZA"_s}, true, true, u"ANA MARIA SOUZA"_s},
        {"padded words", head + QStringList{u" ANA"_s, u"MARIA"_s, u"SOUZA "_s, u"extra"_s}, true, true,
         u"ANA MARIA SOUZA"_s},
        {"unknown user", head + QStringList{u"ANA"_s, u"SOUZA"_s}, true, false, u"ANA SOUZA"_s},
        {"no user", head, true, false, QString()},
        {"quote in name", head + QStringList{u"D'ÁVILA"_s}, true, false, u"D'ÁVILA"_s},
        {"version refused", head + QStringList{u"ANA"_s, u"MARIA"_s, u"SOUZA"_s}, false, false, u"ANA MARIA SOUZA"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hub outlives the case. Without this, the rights of a case that opened would still be
        // there when the next refused case expects an empty list.
        hub().ListaDireitos.clear();
        int loads = 0;
        bool checkedAs = false;
        BoxAnswers boxes{"OK"};
        const bool opened = reports::RelatoExterno(
            hub(), c.args, [&] { ++loads; },
            [&] {
                // The check sees the user already taken from the command line.
                checkedAs = shell::cfg::get(hub().settings, shell::cfg::ApelidoUsuario) == c.user;
                return c.versionOk;
            });
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(loads, 1);
        EXPECT_TRUE(checkedAs);
        // Refused by the check: its own message was shown; an unknown user gets ours.
        EXPECT_EQ(boxes.texts.size(), c.opens || !c.versionOk ? 0 : 1);
        // Of the two rights stored, only the one marked [T] is listed.
        EXPECT_EQ(hub().ListaDireitos, c.opens ? QStringList{u"relatorioestoquever"_s} : QStringList{});
    }
}

} // namespace
