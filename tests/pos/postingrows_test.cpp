// The rows a till sale's posting writes, every column of every row, against
// the rows the posting has always written (golden/posting_rows.txt): the
// statements may change, the rows may not.
#include "sale_fixture.h"
#include "sourcedir.h"
#include "data/genericodb.h"
#include "pos/posting/lancamento.h"
#include <QDir>
#include <QFile>

using namespace pos_testing;
using pos::internal::RowValues;
using pos::internal::SalePosting;

namespace {

// Posts one made-up sale and compares everything it leaves in seven tables, as text, with a stored
// file. SetUp() lays down the rows and settings the sale starts from, record() builds the sale,
// postSale() writes it and rowsWritten() turns the tables into one line per row. The same record
// is then posted again and the text must stay as it was. The file holds values from the seeded
// rows as well as from the sale, so a change to either needs the file written anew. This number
// ties together the header, the lines, the receivables and both cash blocks.
const QString kNumber = QStringLiteral("VN-00000042/26");

// Columns whose value is the moment the row was written.
bool momentOfWriting(const QString& table, const QString& column)
{
    // The column name comes from the server, so its case is ignored; the table name comes from the
    // list in rowsWritten() and is matched exactly. A DataHoraEmissao in another table is still
    // compared in full.
    return column.compare(QLatin1String("DataHoraEmissao"), Qt::CaseInsensitive) == 0
        && (table == QLatin1String("caixa") || table == QLatin1String("caixapaf"));
}

class PostingRows : public PostingTest {
protected:
    static void SetUpTestSuite()
    {
        PostingTest::SetUpTestSuite();
        for (const char* t : {"venda", "serie", "caixa"})
            ensure(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        PostingTest::SetUp();
        // rowsWritten() reads whole tables with no filter on the sale number, so a row left by an
        // earlier test would appear as a difference.
        for (const char* t : {"venda", "caixa"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Fixed values, in step with record(): the same company, the same operator and the same
        // day, 11 December 2026. Nothing read from these settings can then change from one run to
        // the next.
        h().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
        h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        h().setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("S"));
        h().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("11/12/2026"));
        h().setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("11/12/2026 10:20"));
        product(QStringLiteral("P1"), QStringLiteral("ARROZ"), 10);
        product(QStringLiteral("P2"), QStringLiteral("PAO D'AGUA"), 0.35);
        product(QStringLiteral("S1"), QStringLiteral("ENTREGA"), 5);
        exec(QStringLiteral("update estoque set TipoProduto='Serviço' where Codigo='S1'"));
        // The same product under a second company. The sale is LOJA's, and this row is in the dump
        // too, so a stock movement that ignored the company would show here.
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Saldo) values ('P1','FILIAL','ARROZ',7)"));
        // One serial more than the sale uses: SN1 and SN2 are sold, and SN3 shows that a serial
        // outside the sale keeps its values.
        for (const char* serial : {"SN1", "SN2", "SN3"})
            exec(QStringLiteral("insert into serie (Codigo,CodigoBarra) values ('P1','%1')").arg(QLatin1String(serial)));
    }

    // A sale of four lines (a product twice, a service), two serials, two
    // instalments and a paid row, a coupon, cash with change beside a card,
    // and an exchange voucher.
    static SalePosting record()
    {
        // Built from constants alone, so that two calls give equal records. The retry at the end
        // of the test depends on this.
        SalePosting s;
        s.numero = kNumber;
        s.empresa = QStringLiteral("LOJA");
        s.cupom = QStringLiteral("000123");
        s.operador = QStringLiteral("ANA");
        s.tillNumber = QStringLiteral("01");
        s.cliente = QStringLiteral("CONSUMIDOR");
        s.vendedor = QStringLiteral("PEDRO");
        // The total is a constant, not a sum of the lines below: it is the cash block's 77.7 less
        // the discount of 2. Placa carries a JSON null and Serie two blanks, so the dump also
        // shows how such values are stored.
        s.header = {{QStringLiteral("Empresa"), s.empresa}, {QStringLiteral("Numero"), kNumber},
                   {QStringLiteral("Cliente"), s.cliente}, {QStringLiteral("operador"), s.operador},
                   {QStringLiteral("Data"), QStringLiteral("2026-12-11")}, {QStringLiteral("Tipo"), QStringLiteral("1")},
                   {QStringLiteral("Serie"), QStringLiteral("  ")}, {QStringLiteral("emissao"), QStringLiteral("2026-12-11 10:20:00")},
                   {QStringLiteral("Vendedor"), s.vendedor}, {QStringLiteral("DescontoTotal"), 2.0},
                   {QStringLiteral("Total"), 75.7}, {QStringLiteral("CupomFiscal"), s.cupom},
                   {QStringLiteral("Comissao"), 0.0}, {QStringLiteral("VlComissao"), 0.0},
                   {QStringLiteral("Observacao"), QStringLiteral("[BE0123]")}, {QStringLiteral("Placa"), QJsonValue()}};
        // P1 stands in three lines, two of them with a serial. The apostrophe in PAO D'AGUA checks
        // that a text is quoted properly on its way into the statement, and 4.125 and 2.5 x 0.35 =
        // 0.875 bring in a third decimal.
        const struct {
            const char* codigo;
            const char* descricao;
            double qtde, preco;
            const char* serial;
        } lines[] = {{"P1", "ARROZ", 1, 10, "SN1"}, {"P1", "ARROZ", 1, 10, "SN2"},
                     {"P2", "PAO D'AGUA", 2.5, 0.35, ""}, {"S1", "ENTREGA", 1, 5, ""}, {"P1", "ARROZ", 4.125, 10, ""}};
        for (const auto& l : lines) {
            RowValues r{{QStringLiteral("Numero"), kNumber}, {QStringLiteral("Empresa"), s.empresa},
                        {QStringLiteral("Data"), QStringLiteral("2026-12-11")},
                        {QStringLiteral("Codigo"), QLatin1String(l.codigo)},
                        {QStringLiteral("Descricao"), QLatin1String(l.descricao)},
                        {QStringLiteral("Unidade"), QStringLiteral("UN")}, {QStringLiteral("Tipo"), QStringLiteral("1")},
                        {QStringLiteral("Qtde"), l.qtde}, {QStringLiteral("PrecoVenda"), l.preco},
                        {QStringLiteral("Total"), l.qtde * l.preco}, {QStringLiteral("Vendedor"), QString()},
                        {QStringLiteral("CodigoFornecedor"), QLatin1String(l.serial)}};
            s.lines.push_back(r);
            // One stock entry for each line, not merged by product: P1 comes three times, 1 + 1 +
            // 4.125 = 6.125 in all. The service gets an entry too, so it is left to the posting to
            // tell it from goods.
            s.estoque << QJsonObject{{QStringLiteral("codigo"), QLatin1String(l.codigo)},
                                     {QStringLiteral("empresa"), s.empresa}, {QStringLiteral("qtde"), l.qtde}};
            // An empty serial is skipped here, though the line itself still carries it as an empty
            // CodigoFornecedor.
            if (*l.serial)
                s.series << QLatin1String(l.serial);
        }
        // Adds one row to s.recpag, numbered with the sale's number and the suffix, as in
        // VN-00000042/26-01. A paid row differs in Tipo and FormaPagamento and has two columns
        // more; in an open row those two keys are missing, not empty.
        auto receivable = [&](const QString& suffix, const QString& due, double amount, bool paid) {
            RowValues r{{QStringLiteral("Documento"), kNumber + suffix}, {QStringLiteral("Empresa"), s.empresa},
                        {QStringLiteral("DataDocumento"), QStringLiteral("2026-12-11")},
                        {QStringLiteral("Cliente"), s.cliente}, {QStringLiteral("Tipo"), paid ? QStringLiteral("4") : QStringLiteral("2")},
                        {QStringLiteral("Historico"), QStringLiteral("Venda ") + kNumber},
                        {QStringLiteral("FormaPagamento"), paid ? QStringLiteral("DINHEIRO") : QStringLiteral("PRAZO")},
                        {QStringLiteral("Datavencimento"), due}, {QStringLiteral("ValorPrevisto"), amount},
                        {QStringLiteral("TipoLancamento"), QStringLiteral("NORMAL")},
                        {QStringLiteral("Operador"), QStringLiteral("ANA(01)")},
                        {QStringLiteral("DataHoraAtualizado"), QStringLiteral("2026-12-11 10:20:00")}};
            if (paid) {
                r[QStringLiteral("DataPagamento")] = QStringLiteral("2026-12-11");
                r[QStringLiteral("ValorReal")] = amount;
            }
            s.recpag.push_back(r);
        };
        // The instalments fall due 30 and 60 days after the sale; the paid row is due on the day
        // itself.
        receivable(QStringLiteral("-01"), QStringLiteral("2027-01-10"), 20, false);
        receivable(QStringLiteral("-02"), QStringLiteral("2027-02-09"), 20.35, false);
        receivable(QStringLiteral("-03"), QStringLiteral("2026-12-11"), 10, true);
        s.lancarCaixa = true;
        s.caixaBloco.kind = QStringLiteral("PRODUTO");
        s.caixaBloco.total = 77.7;
        // The amounts agree with the header: 50 + 30 less the change of 4.3 is 75.7, the same as
        // 77.7 less the discount of 2.
        s.caixaBloco.pagamentos = {50, 30, 0, 0};
        s.caixaBloco.formas = {QStringLiteral("CARTAO"), QString(), QString()};
        s.caixaBloco.desconto = 2;
        s.caixaBloco.troco = 4.3;
        s.caixaBloco.saleNumber = kNumber;
        s.caixaBloco.customer = s.cliente;
        s.caixaBloco.seller = s.vendedor;
        s.caixaBloco.tillNumber = s.tillNumber;
        s.valeTroca = true;
        // Copied once the cash block is complete, so the number, customer, seller and till carry
        // over. Whatever is not set again below, such as troco and formas, keeps the cash block's
        // value.
        s.vale = s.caixaBloco;
        s.vale.kind = QStringLiteral("VALE TROCA");
        s.vale.total = 10;
        s.vale.valeTroca = 10;
        s.vale.pagamentos = {10, 0, 0, 0};
        s.vale.desconto = 0;
        return s;
    }

    // Every row of the tables the posting writes, every column, in recno
    // order (the recno itself left out: it follows the server's counter).
    static QString rowsWritten()
    {
        QString text;
        for (const char* t : {"venda", "vendadet", "estoque", "serie", "recpag", "caixa", "caixapaf"}) {
            const QString table = QLatin1String(t);
            // A failed select is reported with EXPECT, since ASSERT cannot be used in a function
            // that returns a value.
            db::Query q(&h().ZivaraRede);
            EXPECT_TRUE(q.open(QStringLiteral("select * from ") + table + QStringLiteral(" order by recno")));
            for (q.first(); !q.eof(); q.next()) {
                QStringList cells{table};
                const QStringList names = q.fieldNames();
                for (int i = 0; i < q.fieldCount(); ++i) {
                    const QString column = names.at(i);
                    if (column.compare(QLatin1String("recno"), Qt::CaseInsensitive) == 0)
                        continue;
                    // A null is written as NULL, so it stays apart from an empty text, which
                    // leaves nothing after the equals sign.
                    const QString value = q.field(i).isNull() ? QStringLiteral("NULL")
                        : momentOfWriting(table, column)    ? QStringLiteral("*")
                                                            : q.field(i).asString();
                    // The name goes with the value, so a column added, renamed or moved changes
                    // the text as well.
                    cells << column + u'=' + value;
                }
                text += cells.join(u'\t') + u'\n';
            }
        }
        return text;
    }
};

TEST_F(PostingRows, ASaleWritesTheRowsItAlwaysWrote)
{
    QString error;
    ASSERT_TRUE(pos::internal::postSale(h(), record(), &error)) << qPrintable(error);
    const QString written = rowsWritten();

    const QString path = QDir(testing_support::projectSourceDir()).filePath(QStringLiteral("tests/pos/golden/posting_rows.txt"));
    // With the variable set, even to nothing, the file is overwritten with this run's rows and the
    // comparison below then reads them back, so such a run proves nothing about the rows. The
    // inner block closes the file before it is opened for reading.
    if (qEnvironmentVariableIsSet("ZIVARA_WRITE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(written.toUtf8());
    }
    QFile golden(path);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n');
    const QStringList actual = written.split(u'\n');
    // Stops here when the counts differ, because the loop below uses one index for both lists. The
    // last newline gives each list one empty entry at its end.
    ASSERT_EQ(actual.size(), expected.size()) << qPrintable(written);
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "row " << i;

    // A retry of the same record writes nothing more.
    ASSERT_TRUE(pos::internal::postSale(h(), record(), &error)) << qPrintable(error);
    // The stock balances are in the text too, so goods taken out a second time would show even
    // with no new row.
    EXPECT_EQ(rowsWritten(), written);
}

} // namespace
