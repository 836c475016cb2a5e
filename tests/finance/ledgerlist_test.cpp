// The ledger list: the filter panel's condition and caption, the window
// title, the row colours and the corrected value of an overdue row.
#include "finance/ledger/ledgerlist.h"
#include <gtest/gtest.h>

using finance::internal::LedgerFilterFields;
using finance::internal::ledgerModeByName;

namespace {

// Checks the pure functions behind the ledger list, with no database or window: the filter fields
// turned into an SQL condition, caption and joins, then the title and the row colours. Each filter
// test fills a LedgerFilterFields, looks a mode up by name and compares the whole result as text,
// so even the spaces count. The three kinds in this constant are ticked by default and appear in
// every condition whose test does not untick them.
const QString kKinds = QStringLiteral("(tipoLancamento='NORMAL' or  tipoLancamento='DISTRIBUIDO' or  tipoLancamento='DISTRIBUIDOR')");

TEST(LedgerFilter, ConditionAndCaptionByCriterion)
{
    const QString all = QStringLiteral("Todo o Arquivo");
    // The caption of the same default ticks. It is kept apart from the opening text because other
    // captions may stand between the two.
    const QString k = QStringLiteral(" (Lançamento=Normal) (Lançamento=Distribuido) (Lançamento=Distribuidor)");
    const QString and_ = QStringLiteral(" and ");
    struct Case {
        const char* mode;
        // Each case starts from the default fields and changes just what it is about.
        std::function<void(LedgerFilterFields&)> fill;
        QString condition;
        QString caption;
    };
    // The mode picks the amount column: ValorReal for Pagas, ValorPrevisto for Pagar. The typed
    // "10,5" becomes 10.5 in the SQL but keeps its comma in the caption. A date mask with nothing
    // typed sets no bound. The payment form is put in capitals, unlike the document. Ticking both
    // states of Conciliado adds no condition, though both show in the caption, and under Perdido
    // the customer filters without a caption.
    const Case cases[] = {
        {"Pagas", [](LedgerFilterFields& f) { f.menorValor = QStringLiteral("100"); f.maiorValor = QStringLiteral("500"); },
         and_ + kKinds + QStringLiteral(" and ( ValorReal<='500' and  ValorReal>='100')"), all + k + QStringLiteral(" (Real R$ >=100 Real R$ <=500)")},
        {"Pagar", [](LedgerFilterFields& f) { f.menorValor = QStringLiteral("10,5"); },
         and_ + kKinds + QStringLiteral(" and ValorPrevisto>='10.5'"), all + k + QStringLiteral(" (Previsto R$ >=10,5)")},
        // the pieces go in their fixed places, the captions in the panel's order
        {"Pagar", [](LedgerFilterFields& f) { f.operador = QStringLiteral("ana"); f.cliente = QStringLiteral("Beta"); },
         QStringLiteral(" and Cliente like 'Beta%' and ") + kKinds + QStringLiteral(" and Operador like 'ana%'"),
         all + QStringLiteral(" (Operador=ana) (Fornecedor=Beta)") + k},
        {"Perdido", [](LedgerFilterFields& f) { f.cliente = QStringLiteral("Beta"); },
         QStringLiteral(" and Cliente like 'Beta%' and ") + kKinds, all + k},
        {"Receber", [](LedgerFilterFields& f) { f.vencimentoInicio = QStringLiteral("01/02/2024"); f.vencimentoFim = QStringLiteral("  /  /    "); },
         QStringLiteral(" and DataVencimento>='2024-02-01' and ") + kKinds, all + QStringLiteral(" (Vencimento>=01/02/2024)") + k},
        // a quote typed into a text is escaped, not dropped
        {"Receber", [](LedgerFilterFields& f) { f.documento = QStringLiteral("D'Ávila"); f.forma = QStringLiteral("cheque'x"); },
         QStringLiteral(" and recpag.FormaPagamento='CHEQUE\\'X' and ") + kKinds + QStringLiteral(" and Documento like '%D\\'Ávila%'"),
         all + QStringLiteral(" (F.Pagamento=CHEQUE'X)") + k + QStringLiteral(" (Documento=D'Ávila)")},
        {"Receber", [](LedgerFilterFields& f) { f.conciliadoSim = f.conciliadoNao = true; },
         and_ + kKinds, all + QStringLiteral(" (Conciliado=SIM) (Conciliado=NÃO)") + k},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + std::string(" ") + c.condition.toStdString());
        LedgerFilterFields f;
        c.fill(f);
        // The name must be that of an existing mode, as the pointer is dereferenced at once. The
        // false asks for the live table, recpag, not the history.
        const auto r = finance::internal::buildLedgerFilter(f, *ledgerModeByName(QString::fromLatin1(c.mode)), false, QStringLiteral("R$"));
        ASSERT_FALSE(r.refusal);
        EXPECT_EQ(r.condition, c.condition);
        EXPECT_EQ(r.caption, c.caption);
        // None of these cases fills a field of the customer or the sale, so no other table is
        // joined.
        EXPECT_TRUE(r.joins.isEmpty());
    }
}

TEST(LedgerFilter, RegistroWithTheDefaultTicksAsAWhole)
{
    LedgerFilterFields f;
    f.registro = QStringLiteral("123");
    const auto r = finance::internal::buildLedgerFilter(f, *ledgerModeByName(u"Receber"), false, QStringLiteral("R$"));
    // The parentheses around the kinds matter: `and` binds tighter than `or`, so without them
    // Recno would limit just the last kind and NORMAL rows of any number would come through.
    EXPECT_EQ(r.condition, QStringLiteral(" and (tipoLancamento='NORMAL' or  tipoLancamento='DISTRIBUIDO' or  "
                                          "tipoLancamento='DISTRIBUIDOR') and Recno='123'"));
    EXPECT_EQ(r.caption, QStringLiteral("Todo o Arquivo (Lançamento=Normal) (Lançamento=Distribuido) (Lançamento=Distribuidor) "
                                        "(Registro=123)"));
}

TEST(LedgerFilter, WrongDateOrAmountRefusesWithItsLabel)
{
    LedgerFilterFields f;
    f.registro = QStringLiteral("1");
    // There is no month 13. The valid registro set beside it shows that a refusal throws the whole
    // condition away, not just the bad piece.
    f.vencimentoInicio = QStringLiteral("01/13/2024");
    auto r = finance::internal::buildLedgerFilter(f, *ledgerModeByName(u"Receber"), false, QStringLiteral("R$"));
    ASSERT_TRUE(r.refusal);
    // The label is for the message and the field name tells which control is wrong; the two are
    // separate texts.
    EXPECT_EQ(r.refusal->label, QStringLiteral("a data Início Vencimento"));
    EXPECT_EQ(r.refusal->field, QStringLiteral("InicioPrevisto"));
    EXPECT_TRUE(r.condition.isEmpty());

    // The fields are reset first, or the wrong date would go on causing a refusal and hide what
    // the amount does.
    f = {};
    f.maiorValor = QStringLiteral("5x");
    r = finance::internal::buildLedgerFilter(f, *ledgerModeByName(u"Pagas"), false, QStringLiteral("R$"));
    EXPECT_FALSE(r.refusal) << "an amount that does not read is no bound";
}

TEST(LedgerFilter, CustomerFieldsJoinOnce)
{
    LedgerFilterFields f;
    // With the default ticks off, the condition holds nothing but the three fields under test.
    f.normal = f.distribuido = f.distribuidor = false;
    f.customerFieldsShown = true;
    f.atividade = QStringLiteral("LOJA");
    f.indicacao = QStringLiteral("JOAO");
    f.vendedorVenda = QStringLiteral("ZE");
    // The true switches to the history, so the joins start from hstconta instead of recpag.
    const auto r = finance::internal::buildLedgerFilter(f, *ledgerModeByName(u"Receber"), true, QStringLiteral("R$"));
    // Two fields belong to cliente, but it is joined once; a second join of the same table under
    // the same name would be an SQL error. The seller brings in venda.
    EXPECT_EQ(r.joins, QStringLiteral("join cliente on hstconta.cliente=cliente.fantasia join venda on hstconta.cliente=venda.cliente"));
    // Activity and indication must match exactly, while the seller matches by its beginning.
    EXPECT_EQ(r.condition, QStringLiteral(" and cliente.atividade='LOJA' and cliente.indicacao='JOAO' and venda.vendedor like 'ZE%'"));
}

TEST(LedgerFilter, RelatedTypesKeepTheFilter)
{
    const auto* pagas = ledgerModeByName(u"Pagas");
    const auto* receber = ledgerModeByName(u"Receber");
    // This is the condition of the mode being left; the first argument of keepsFilter is the mode
    // being entered. Going from Pagar to Pagas keeps the filter, and going to Receber drops it.
    const QString pagar = ledgerModeByName(u"Pagar")->liveCondition.toString();
    EXPECT_TRUE(finance::internal::keepsFilter(*pagas, pagar));
    EXPECT_FALSE(finance::internal::keepsFilter(*receber, pagar));
}

TEST(LedgerList, Title)
{
    const auto& receber = *ledgerModeByName(u"Receber");
    EXPECT_EQ(finance::internal::ledgerTitle(receber, false, 12, 1530, false, QStringLiteral("R$")),
              QStringLiteral("Contas a Receber => 12 Eventos ( R$ 1.530,00 )"));
    // With no rows the amount is left out altogether, and two spaces follow the arrow.
    EXPECT_EQ(finance::internal::ledgerTitle(receber, false, 0, 0, false, QStringLiteral("R$")),
              QStringLiteral("Contas a Receber =>  Nenhum Evento"));
    // The first true gives the history's title and the second adds the note on the limit. The
    // count stays at the full 80 although 50 are shown.
    EXPECT_EQ(finance::internal::ledgerTitle(*ledgerModeByName(u"Pagas"), true, 80, 10, true, QStringLiteral("R$")),
              QStringLiteral("Histórico de Contas Pagas => 80 Eventos ( R$ 10,00 )(Exibido 50 Registro Use Filtro)"));
}

TEST(LedgerList, RowColours)
{
    // A fixed day keeps the cases independent of the clock; the due dates are counted from it.
    const QDate today(2024, 3, 10);
    const QColor green(0, 128, 0);
    struct Case {
        const char* mode;
        const char* tipo;
        int dueIn;
        bool open;
        double real;
        QColor text;
    };
    // An invalid QColor stands for no colour of its own. The -1 cases differ in `open` and the
    // amount paid: an open row is red, a paid one navy, so being late no longer matters once it is
    // paid.
    const Case cases[] = {
        {"2", "2", 30, true, 0, QColor()},      // due in 30 days: plain
        {"2", "2", 31, true, 0, green},         // 31: green
        {"2", "2", -1, true, 0, Qt::red},       // overdue
        {"2", "2", 0, true, 0, Qt::blue},       // due today
        {"2", "2", -1, false, 5, QColor(0, 0, 128)},  // paid in an open mode
        {"2", "8", 5, false, 0, Qt::white},     // lost funds among receivables
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dueIn);
        const auto colours = finance::internal::rowColours(QString::fromLatin1(c.mode), QString::fromLatin1(c.tipo), today.addDays(c.dueIn),
                                                           c.open, c.real, today);
        // Just the text colour is compared; anything else in the result is not checked here.
        EXPECT_EQ(colours.text, c.text);
    }
}

} // namespace
