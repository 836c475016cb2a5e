// The tax totals of a document from its lines.
#include "routine_fixture.h"
#include "fiscal/api/taxrules.h"

using namespace testing_support;

namespace {

// RoutineTest takes the derived class as its template argument and reads prefix() and tables()
// from it, so both stay static. Inside this namespace the bare name TaxTotals means the fixture;
// the result type must be written fiscal::TaxTotals.
class TaxTotals : public RoutineTest<TaxTotals> {
public:
    static QString prefix() { return QStringLiteral("tax"); }
    static QStringList tables()
    {
        return {QStringLiteral("vendadet"), QStringLiteral("estoque"), QStringLiteral("cliente"), QStringLiteral("estado")};
    }
};

TEST_F(TaxTotals, TotalsOfADocument)
{
    clear({QStringLiteral("vendadet"), QStringLiteral("estoque"), QStringLiteral("cliente"), QStringLiteral("estado")});
    // P1 has a fixed base of 0, so its own line value is taxed; FIXO's 50 replaces whatever the
    // line is worth.
    run(QStringLiteral("insert into estoque (empresa,codigo,basecalculoicmsfixa) values ('LOJA','P1',0),('LOJA','FIXO',50)"));
    // The customer's state gives its MVA to lines without their own.
    run(QStringLiteral("insert into cliente (fantasia,uf) values ('D''Ávila','SP')"));
    // The MVA is a fraction, 0.5 for 50 %, while the ICMS and substitution rates are whole
    // percentages, 18 for 18 %.
    run(QStringLiteral("insert into estado (codigo,mva) values ('SP',0.5)"));

    struct Line {
        const char* code;
        double total, icms, reduction, mva, substitution, ipi;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        bool ipiInSubstitution;
        double base, amount, substitutionBase, substitutionAmount, ipi;
    };
    // Worked figures: a reduction of 20 % leaves 80 of 100, and 18 % of it is 14.40. With the
    // line's MVA, 100 x 1.4 = 140 and 18 % gives 25.20; with the IPI inside, (100 + 10) x 1.4 =
    // 154 gives 27.72. With the state's MVA, 100 x 1.5 = 150 and 10 % gives 15. The rates 12, 7
    // and 17 average 12, the first one, so 30 x 12 % = 3.60.
    const Case cases[] = {
        {"one rate: once on the rounded base", {{"P1", 10, 18, 0, 0, 0, 0}, {"P1", 20, 18, 0, 0, 0, 0}}, false, 30, 5.40, 0, 0, 0},
        {"two rates: the unrounded line sum", {{"P1", 10.05, 7, 0, 0, 0, 0}, {"P1", 20.07, 17, 0, 0, 0, 0}}, false, 30.12,
         10.05 * 0.07 + 20.07 * 0.17, 0, 0, 0},
        {"rates averaging the first count as one", {{"P1", 10, 12, 0, 0, 0, 0}, {"P1", 10, 7, 0, 0, 0, 0}, {"P1", 10, 17, 0, 0, 0, 0}},
         false, 30, 3.60, 0, 0, 0},
        {"base reduction", {{"P1", 100, 18, 20, 0, 0, 0}}, false, 80, 14.40, 0, 0, 0},
        {"fixed base whatever the line value", {{"FIXO", 999, 10, 0, 0, 0, 0}}, false, 50, 5, 0, 0, 0},
        {"product not found: no ICMS", {{"NENHUM", 100, 18, 0, 0, 0, 0}}, false, 0, 0, 0, 0, 0},
        {"substitution with the line's MVA, IPI outside", {{"P1", 100, 0, 0, 0.4, 18, 10}}, false, 0, 0, 140, 25.20, 10},
        {"substitution with the IPI inside", {{"P1", 100, 0, 0, 0.4, 18, 10}}, true, 0, 0, 154, 27.72, 10},
        {"substitution with the state's MVA", {{"P1", 100, 0, 0, 0, 10, 0}}, false, 0, 0, 150, 15, 0},
    };
    int document = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own number, VN-00000001/24 first, because the lines of earlier cases
        // stay in the table.
        const QString number = QStringLiteral("VN-%1/24").arg(++document, 8, 10, QLatin1Char('0'));
        for (const Line& l : c.lines)
            run(QStringLiteral("insert into vendadet (empresa,numero,codigo,total,icms,reducaobase,mva,icmssubstituicao,vlipi) "
                               "values ('LOJA','%1','%2',%3,%4,%5,%6,%7,%8)")
                    .arg(number, QLatin1String(l.code))
                    .arg(l.total).arg(l.icms).arg(l.reduction).arg(l.mva).arg(l.substitution).arg(l.ipi));
        // Set both ways for each case, so that none inherits the setting of the one before.
        hub().setSetting(QStringLiteral("CalcularIcmsRetido"), c.ipiInSubstitution ? QStringLiteral("T") : QStringLiteral("F"));
        // The apostrophe in the name must survive the lookup: only this customer's state supplies
        // the 50 % of the last case.
        const fiscal::TaxTotals t =
            fiscal::TaxRules(hub()).CalculaIcms(QStringLiteral("vendadet"), QStringLiteral("D'Ávila"), QStringLiteral("LOJA"), number);
        // The tolerance absorbs binary fractions yet still tells the unrounded 4.1154 of the
        // two-rate case from 4.12.
        EXPECT_NEAR(t.baseIcms, c.base, 1e-9);
        EXPECT_NEAR(t.valorIcms, c.amount, 1e-9);
        EXPECT_NEAR(t.baseSubstituicao, c.substitutionBase, 1e-9);
        EXPECT_NEAR(t.valorSubstituicao, c.substitutionAmount, 1e-9);
        EXPECT_NEAR(t.valorIpi, c.ipi, 1e-9);
    }

    // Lines struck on the printer ('R') or handed back in an exchange ('X')
    // were not sold: they add nothing, whatever their rates.
    run(QStringLiteral("insert into vendadet (empresa,numero,codigo,total,icms,icmssubstituicao,vlipi,tipo) values "
                       "('LOJA','VN-STRUCK','P1',100,18,0,0,'1'),('LOJA','VN-STRUCK','P1',30,18,18,3,'R'),"
                       "('LOJA','VN-STRUCK','P1',20,7,0,2,'X'),('LOJA','VN-STRUCK','P1',10,18,0,0,NULL)"));
    const fiscal::TaxTotals sold =
        fiscal::TaxRules(hub()).CalculaIcms(QStringLiteral("vendadet"), QStringLiteral("D'Ávila"), QStringLiteral("LOJA"), QStringLiteral("VN-STRUCK"));
    // 100 + 10: the line whose tipo is NULL counts as sold. An SQL test such as tipo not in
    // ('R','X') would drop it, since a comparison with NULL is not true.
    EXPECT_NEAR(sold.baseIcms, 110, 1e-9);
    EXPECT_NEAR(sold.valorIcms, 19.80, 1e-9);
    EXPECT_EQ(sold.baseSubstituicao + sold.valorSubstituicao + sold.valorIpi, 0);

    // A document of another company, or none at all, leaves every total at 0.
    const fiscal::TaxTotals none =
        fiscal::TaxRules(hub()).CalculaIcms(QStringLiteral("vendadet"), QString(), QStringLiteral("OUTRA"), QStringLiteral("VN-00000001/24"));
    // The number is that of the first case, which has lines under LOJA, so zero here shows that
    // the company takes part in the selection.
    EXPECT_EQ(none.baseIcms + none.valorIcms + none.baseSubstituicao + none.valorSubstituicao + none.valorIpi, 0);
}

} // namespace
