// Posting a purchase of 50 lines through the movement data module, each
// line with a batch, bought by the box (a unit conversion) and moving the
// product's cost (ms per document; divide by 50 for a line), beside its
// floor in the same run: the same rows and balance changes sent straight
// through the client library, one transaction per line.
//   build/bench/bench_lancamento
#include "fixtures.h"
#include "testserver.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/dazivid.h"
#include "stock/api/movement.h"
#include <benchmark/benchmark.h>
#include <mysql.h>

using namespace testing_support;

namespace {

TestHub* hub = nullptr;
constexpr int kLines = 50;

MYSQL* rawConnection()
{
    static MYSQL* m = testing_support::rawConnection(hub->folder().base());
    return m;
}

void raw(const QString& sql)
{
    const QByteArray bytes = sql.toUtf8();
    testing_support::rawQuery(rawConnection(), bytes.constData());
}

void exec(const QString& sql)
{
    if (!(*hub)->ZivaraRede.execute(sql).ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable((*hub)->ZivaraRede.lastErrorText()));
}

void ensure(const QString& table)
{
    db::Query q;
    (*hub)->OpenQueryRetrying(q, (*hub)->ZivaraRede, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0"), false);
}

// A screen that shows a purchase and nothing else.
class PurchaseScreen : public stock::MovementScreen {
public:
    stock::Kind kind() const override { return stock::Kind::Compra; }
    bool includeVisible() const override { return true; }
    bool includeEnabled() const override { return true; }
    bool deleteEnabled() const override { return true; }
    bool historyShown() const override { return false; }
    bool invoicingShown() const override { return false; }
    bool salePanelShown() const override { return true; }
    // No company column: the bench posts in one company.
    bool columnShown(const db::Query&, const QString& field) const override
    {
        return field.compare(QStringLiteral("EMPRESA"), Qt::CaseInsensitive) != 0;
    }
    void focusGrid(Grid, const QString&, bool) override {}
    QString selectedColumn(Grid) const override { return {}; }
    QString caption() const override { return title; }
    void setCaption(const QString& text) override { title = text; }
    void setStatusText(int, const QString&) override {}
    void CancelarClick() override {}
    void AtalhoDawn(Grid, int) override {}
    void EscolherPreco() override {}
    void MontaDetalhe() override {}
    void detachLedgerGrid() override {}
    void ledgerOpened() override {}
    QString ledgerOrderField() const override { return {}; }
    bool itemGridShown() const override { return false; }
    QWidget* amountEdit(const QString&) override { return nullptr; }
    QString title;
};

void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char* t : {"venda", "vendadet", "estoque", "validade", "unidade", "fornec", "recpag", "contador"}) {
        ensure(QLatin1String(t));
        exec(QStringLiteral("delete from ") + QLatin1String(t));
    }
    exec(QStringLiteral("insert into unidade (descricao,unidade,relacao) values ('UN','UN',1),('CX','UN',12)"));
    exec(QStringLiteral("insert into fornec (fantasia) values ('FOR')"));
    exec(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,tipoproduto,ativo,precovenda,precocusto,customedio,"
                        "saldo) select 'LOJA1',lpad(seq,5,'0'),concat('ITEM ',seq),'UN','Produto','S',10,5,5,100 "
                        "from seq_1_to_200"));
    (*hub)->ListaConfigRede = {QStringLiteral("customudavalor"), QStringLiteral("compramudavalor")};
}

void PurchaseOf50Lines(benchmark::State& state)
{
    prepare();
    PurchaseScreen screen;
    stock::TEstoqueArq module(**hub, screen);
    db::Query& venda = module.Venda();
    db::Query& lines = module.dataset(QStringLiteral("VendaDet"));
    module.state.DetalheAtual = &lines;
    int document = 0;
    for (auto _ : state) {
        const QString number = QStringLiteral("CP%1").arg(++document);
        const bool posted = ui::runGuarded([&] {
            venda.open(QStringLiteral("select * from venda where 1=0"));
            venda.append();
            for (const auto& [field, value] : {std::pair{"NUMERO", number}, {"CLIENTE", QStringLiteral("FOR")},
                                               {"EMPRESA", QStringLiteral("LOJA1")}, {"TIPO", QStringLiteral("2")}})
                venda.fieldByName(QLatin1String(field)).setAsString(value);
            venda.fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate());
            venda.fieldByName(QStringLiteral("FRETE")).setAsFloat(10);
            venda.post();
            lines.open(QStringLiteral("select * from vendadet where numero=") + db::quote(number));
            for (int i = 1; i <= kLines; ++i) {
                lines.append();
                const QString code = QStringLiteral("%1").arg((document * kLines + i) % 200 + 1, 5, 10, QLatin1Char('0'));
                lines.fieldByName(QStringLiteral("CODIGO")).setAsString(code);
                lines.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("ITEM ") + QString::number(code.toInt()));
                lines.fieldByName(QStringLiteral("UNIDADE")).setAsString(QStringLiteral("CX"));
                lines.fieldByName(QStringLiteral("LOTE")).setAsString(QStringLiteral("L") + number);
                lines.fieldByName(QStringLiteral("QTDE")).setAsFloat(2);
                lines.fieldByName(QStringLiteral("PRECOVENDA")).setAsFloat(60);
                lines.fieldByName(QStringLiteral("TOTAL")).setAsFloat(120);
                lines.post();
            }
        });
        if (!posted)
            state.SkipWithError("a line was refused");
    }
    state.counters["s/line"] =
        benchmark::Counter(double(state.iterations()) * kLines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PurchaseOf50Lines)->Unit(benchmark::kMillisecond);

// The rows and balance changes alone: per line a batch row, the line, the
// stock, batch and product columns, in one transaction.
void PurchaseFloor(benchmark::State& state)
{
    prepare();
    int document = 0;
    for (auto _ : state) {
        const QString number = QStringLiteral("FL%1").arg(++document);
        raw(QStringLiteral("insert into venda (numero,cliente,empresa,tipo,data,frete) values ('%1','FOR','LOJA1','2',curdate(),10)")
                .arg(number));
        for (int i = 1; i <= kLines; ++i) {
            const QString code = QStringLiteral("%1").arg((document * kLines + i) % 200 + 1, 5, 10, QLatin1Char('0'));
            raw(QStringLiteral("start transaction"));
            raw(QStringLiteral("insert into validade (empresa,codigo,lote,saldo) values ('LOJA1','%1','L%2',0)").arg(code, number));
            raw(QStringLiteral("insert into vendadet (numero,empresa,codigo,descricao,unidade,lote,qtde,precovenda,total,tipo) "
                               "values ('%1','LOJA1','%2','ITEM','CX','L%1',2,60,120,'2')")
                    .arg(number, code));
            raw(QStringLiteral("update estoque set saldo=truncate(saldo+24,2),precocompra=5,precocusto=5.1,customedio=5.05 "
                               "where empresa='LOJA1' and codigo='%1'")
                    .arg(code));
            raw(QStringLiteral("update validade set saldo=truncate(saldo+24,2) where empresa='LOJA1' and codigo='%1' and lote='L%2'")
                    .arg(code, number));
            raw(QStringLiteral("commit"));
        }
        raw(QStringLiteral("update venda set total=6000 where numero='%1'").arg(number));
    }
    state.counters["s/line"] =
        benchmark::Counter(double(state.iterations()) * kLines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PurchaseFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ui::Application app(argc, argv);
    ui::MessageBoxScript::setActive(true);
    if (!startTestServer())
        return 2;
    hub = new TestHub(QStringLiteral("benchmov"));
    (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BENCH"));
    (*hub)->setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA1"));
    (*hub)->setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    (*hub)->setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete hub;
    stopTestServer();
    return 0;
}
