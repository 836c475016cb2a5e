// The first supervisor of a new shop holds every right of the catalogue, as
// his first login grants them: the tables a shop fills first offer him to
// add, delete, print and change their rows, and offer nothing of it to a
// user without rights.
#include "screen_fixture.h"
#include "data/genericodb.h"
#include "shell/cfg.h"
#include <QToolButton>

using namespace lookup_test;

namespace {

class FirstSupervisor : public LookupScreenTest {
protected:
    // The keys of every catalogue line.
    static QStringList catalogueKeys()
    {
        hub->dataModule()->CarregaCatalogos();
        QStringList keys;
        for (const QString& line : hub->dataModule()->catalogueLines(shell::cfg::SenhaBase))
            keys << line.section(u'{', 1).section(u'}', 0, 0).toLower();
        return keys;
    }
};

TEST_F(FirstSupervisor, TheShopsFirstTablesOfferEveryChange)
{
    for (const char* table : {"unidade", "grupo", "formapag"})
        fresh(QLatin1String(table));
    for (bool supervisor : {true, false}) {
        h().ListaDireitos = supervisor ? catalogueKeys() : QStringList();
        h().setSetting(QStringLiteral("TipoUsuario"), supervisor ? QStringLiteral("SUPERVISOR") : QStringLiteral("NORMAL"));
        for (const char* entry : {"EditarUnidade", "EditarGrupo", "EditarFormaPag"}) {
            SCOPED_TRACE(std::string(entry) + (supervisor ? " supervisor" : " no rights"));
            TTabelasAdmin& s = open(QLatin1String(entry));
            EXPECT_EQ(!s.Incluir->isHidden(), supervisor);
            EXPECT_EQ(!s.Excluir->isHidden(), supervisor);
            EXPECT_EQ(!s.Imprimir->isHidden(), supervisor);
            EXPECT_EQ(s.Alterar->isEnabled(), supervisor);
            s.close();
        }
    }
}

} // namespace
