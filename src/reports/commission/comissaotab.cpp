#include "reports/commission/comissaotab.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "reports/finance/financeforms.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/output.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/menu/screenkeys.h"
#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

const QString kTypeVendas = u"Baseado nas Vendas / O.S. / Pedido / Ordem de Produção"_s;
const QString kTypeProducao = u"Em Função da Lucratividade da Ordem de Produção"_s;
const QString kTypeLucro = u"Em Função da Margem de Lucro das Vendas"_s;
const QString kTypeLucroRecPag = u"Em Função do Pagamento do Cliente e Margem de Lucro das Vendas"_s;
const QString kTypeFinanceiro = u"Em Função do Pagamento dos Clientes"_s;
const QString kTypeRuzavir = u"Taxa de Serviço das Vendas do Ruzavir"_s;
const QString kPeriodoVendas = u" Período Vendas "_s;
const QString kPeriodoOpcional = u" Período Vendas ( não Precisa Preencher ) "_s;

// A date box's text as a date, read as the date check reads it (a
// two-digit year included); invalid when it holds none.
QDate comDate(const QString& text) { return shell::TypedDate(text); }
QString comSqlDate(const QString& text) { return db::quote(comDate(text).toString(u"yyyy-MM-dd"_s)); }
bool comFilled(const QString& text) { return text.left(2).trimmed().toInt() > 0; }
QString comNumber(double v) { return QString::number(v, 'f', 4); }
QString comDateValue(const QDate& d) { return d.isValid() ? db::quote(d.toString(u"yyyy-MM-dd"_s)) : u"null"_s; }

ComHeader comHeaderOf(const db::Query& q)
{
    ComHeader h;
    h.empresa = q.textOf(u"EMPRESA"_s);
    h.numero = q.textOf(u"NUMERO"_s);
    h.tipo = q.textOf(u"TIPO"_s);
    h.vendedor = q.textOf(u"VENDEDOR"_s);
    h.cliente = q.textOf(u"CLIENTE"_s);
    h.nf = q.textOf(u"NF"_s);
    h.data = q.fieldByName(u"DATA"_s).asDate();
    h.total = q.numberOf(u"TOTAL"_s);
    h.comissao = q.numberOf(u"COMISSAO"_s);
    for (const auto& [field, target] : {std::pair{u"DESCONTOTOTAL"_s, &h.descontoTotal}, {u"VLCOMISSAO"_s, &h.vlComissao}})
        if (q.hasField(field))
            *target = q.numberOf(field);
    for (const auto& [field, target] : {std::pair{u"CUPOMFISCAL"_s, &h.cupomFiscal}, {u"PLACA"_s, &h.placa}})
        if (q.hasField(field))
            *target = q.textOf(field);
    return h;
}

ComLine comLineOf(const db::Query& q)
{
    ComLine l;
    l.empresa = q.textOf(u"EMPRESA"_s);
    l.numero = q.textOf(u"NUMERO"_s);
    l.codigo = q.textOf(u"CODIGO"_s);
    l.descricao = q.textOf(u"DESCRICAO"_s);
    l.total = q.numberOf(u"TOTAL"_s);
    for (const auto& [field, target] :
         {std::pair{u"VLIPI"_s, &l.vlIpi}, {u"COMISSAO"_s, &l.comissao}, {u"VLCOMISSAO"_s, &l.vlComissao}})
        if (q.hasField(field))
            *target = q.numberOf(field);
    for (const auto& [field, target] : {std::pair{u"VENDEDOR"_s, &l.vendedor}, {u"TIPO"_s, &l.tipo}})
        if (q.hasField(field))
            *target = q.textOf(field);
    return l;
}

} // namespace

const QStringList& commissionTypes()
{
    static const QStringList types = {kTypeVendas, kTypeProducao, kTypeLucro, kTypeLucroRecPag, kTypeFinanceiro, kTypeRuzavir};
    return types;
}

ComissaoTab::ComissaoTab(shell::HubContext& hub, TMenuRelatorio& centre, QWidget* parent)
    : QWidget(parent), hub_(hub), centre_(centre)
{
    setObjectName(u"PgComissao"_s);
    build();
    findChild<QListWidget*>(u"TipoComissao"_s)->setCurrentRow(0);
    EscolhaPeriodo();
    // The customers' payments of the working month, as the sales are: the
    // kinds that check these dates find them filled, shown or not.
    QDate working = QDate::fromString(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay), u"dd/MM/yyyy"_s);
    if (!working.isValid())
        working = QDate::currentDate();
    findChild<QLineEdit*>(u"InicioGerarFinanceiro"_s)->setText(u"01/"_s + working.toString(u"MM/yyyy"_s));
    findChild<QLineEdit*>(u"FimGerarFinanceiro"_s)->setText(working.toString(u"dd/MM/yyyy"_s));
}

void ComissaoTab::build()
{
    auto* tipoBox = new QGroupBox(u" Tipo "_s, this);
    auto* TipoComissao = new QListWidget(tipoBox);
    TipoComissao->setObjectName(u"TipoComissao"_s);
    TipoComissao->addItems(commissionTypes());
    TipoComissao->setSortingEnabled(true);
    TipoComissao->sortItems();
    TipoComissao->setMinimumWidth(TipoComissao->sizeHintForColumn(0) + 30);
    TipoComissao->setMinimumHeight(TipoComissao->sizeHintForRow(0) * 7);
    ui::layout::Column{TipoComissao}.attachTo(tipoBox);

    auto dateBox = [this](QWidget* parent, const QString& name) {
        const shell::DateField f = shell::dateField(hub_, this, parent, name);
        f.edit->setMinimumWidth(f.edit->fontMetrics().horizontalAdvance(u"00/00/00000"_s) + 16);
        return f;
    };
    auto* PeriodoComissao = new QGroupBox(kPeriodoVendas, this);
    PeriodoComissao->setObjectName(u"PeriodoComissao"_s);
    const shell::DateField iv = dateBox(PeriodoComissao, u"InicioGerarVendas"_s);
    const shell::DateField fv = dateBox(PeriodoComissao, u"FimGerarVendas"_s);
    ui::layout::Row{iv.edit, iv.calendar, fv.edit, fv.calendar}.attachTo(PeriodoComissao);
    auto* PeriodoFinanceiro = new QGroupBox(u" Período do Pagamento "_s, this);
    PeriodoFinanceiro->setObjectName(u"PeriodoFinanceiro"_s);
    const shell::DateField ifn = dateBox(PeriodoFinanceiro, u"InicioGerarFinanceiro"_s);
    const shell::DateField ffn = dateBox(PeriodoFinanceiro, u"FimGerarFinanceiro"_s);
    ui::layout::Row{ifn.edit, ifn.calendar, ffn.edit, ffn.calendar}.attachTo(PeriodoFinanceiro);

    // The box's caption is longer than the page is wide: it is written on
    // the box's first line, where it wraps.
    auto* GrupoComissao = new QGroupBox(this);
    GrupoComissao->setObjectName(u"GrupoComissao"_s);
    auto* LbGrupoComissao = ui::label(
        GrupoComissao, u"LbGrupoComissao"_s,
        u" Criar um Lançamento com o Total em Comissões a Pagar com os dados abaixo ( Opcional ) "_s);
    LbGrupoComissao->setWordWrap(true);
    auto* GeraConta = new QCheckBox(u"Criar ao Final Lançamento Total em Comissões a Pagar"_s, GrupoComissao);
    GeraConta->setObjectName(u"GeraConta"_s);
    const shell::DateField venc = dateBox(GrupoComissao, u"VencimentoGerar"_s);
    using namespace ui::layout;
    auto* LbVencimentoGerar = ui::label(GrupoComissao, u"LbVencimentoGerar"_s,
                                        u" Preencher data em que será feito o Pagamento das Comissões com:"_s);
    LbVencimentoGerar->setWordWrap(true);
    Column{LbGrupoComissao, GeraConta, LbVencimentoGerar, Row{venc.edit, venc.calendar, Stretch{}},
           Form{ui::label(GrupoComissao, u"LbPrincipalComissao"_s, u"Centro de Resultado"_s),
                ui::edit(GrupoComissao, u"PrincipalComissao"_s), br,
                ui::label(GrupoComissao, u"LbSecundarioComissao"_s, u"Plano de Contas"_s),
                ui::edit(GrupoComissao, u"SecundarioComissao"_s)}}
        .attachTo(GrupoComissao);

    auto* especifica = new QGroupBox(u" Selecão Específica "_s, this);
    especifica->setObjectName(u"GrupoComissaoEspecifica"_s);
    QComboBox* GerarVendedor = ui::combo(especifica, u"GerarVendedor"_s);
    GerarVendedor->setEditable(true);
    GerarVendedor->installEventFilter(this);
    GerarVendedor->lineEdit()->installEventFilter(this);
    QComboBox* CbFuncao = ui::combo(especifica, u"CbFuncao"_s);
    Form{ui::label(especifica, u"LbGerarVendedor"_s, u"Funcionário Específico "_s), GerarVendedor, br,
         ui::label(especifica, u"LbEmpresaComissao"_s, u"Empresa"_s), ui::edit(especifica, u"EmpresaComissao"_s), br,
         ui::label(especifica, u"LbSubGrupoComissao"_s, u"Sub-Grupo"_s), ui::edit(especifica, u"SubGrupoComissao"_s), br,
         ui::label(especifica, u"LbFuncao"_s, u"Funcão"_s), CbFuncao, br,
         ui::label(especifica, u"LbFormaPagamento"_s, u"Forma de Pagamento"_s), ui::panel(especifica, u"CkFormaPagamento"_s)}
        .attachTo(especifica);

    auto* opcao = new QGroupBox(u" Opção "_s, this);
    auto* analitica = new QRadioButton(u"Comissão Analítica"_s, opcao);
    analitica->setObjectName(u"CkComissaoAnalitica"_s);
    analitica->setChecked(true);
    auto* sintetica = new QRadioButton(u"Comissão Sintética"_s, opcao);
    sintetica->setObjectName(u"CkComissaoSintetica"_s);
    Column{analitica, sintetica}.attachTo(opcao);

    auto* extras = new QGroupBox(u" Extras "_s, this);
    auto* concluida = new QCheckBox(u"OP Concluída"_s, extras);
    concluida->setObjectName(u"CkProducaoConcluida"_s);
    auto* cliente = new QCheckBox(u"Coloque o Nome do Cliente"_s, extras);
    cliente->setObjectName(u"CkClienteAnalitico"_s);
    auto* todos = new QCheckBox(u"Todos Produtos para um Funcionário Específico"_s, extras);
    todos->setObjectName(u"CkVendaVendedorTotal"_s);
    Column{concluida, cliente, todos}.attachTo(extras);

    QPushButton* BtLucro = ui::button(this, u"BtLucro"_s, u"Margem Lucro"_s, Qt::NoFocus);
    BtLucro->setToolTip(u"Tabela de Margem de Lucro para Comissão"_s);

    Row{Column{tipoBox, PeriodoComissao, PeriodoFinanceiro, opcao, BtLucro},
        Column{GrupoComissao, especifica, extras, Stretch{}}}
        .attachTo(this);

    // The employees and resellers still in service, and the functions.
    db::Query q(&hub_.ZivaraRede);
    QStringList names;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select nome from vendedor where demissao is null or demissao=''"_s, false))
        for (q.first(); !q.eof(); q.next())
            names << q.textOf(u"nome"_s).toUpper();
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select fantasia from revenda where demissao is null or demissao=''"_s, false))
        for (q.first(); !q.eof(); q.next())
            names << q.textOf(u"fantasia"_s).toUpper();
    names.sort();
    names.removeDuplicates();
    GerarVendedor->addItems(names);
    GerarVendedor->setCurrentIndex(-1);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select descricao from funcao order by descricao"_s, false))
        for (q.first(); !q.eof(); q.next())
            CbFuncao->addItem(q.textOf(u"descricao"_s));
    CbFuncao->setCurrentIndex(-1);

    connect(TipoComissao, &QListWidget::currentRowChanged, this, ui::guarded([this] { EscolhaPeriodo(); }));
    connect(BtLucro, &QPushButton::clicked, this, ui::guarded([this] { BtLucroClick(); }));
}

bool ComissaoTab::eventFilter(QObject* watched, QEvent* event)
{
    // The Delete key empties the employee box.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        if (auto* box = findChild<QComboBox*>(u"GerarVendedor"_s); box && (watched == box || watched == box->lineEdit())) {
            box->setCurrentIndex(-1);
            box->setEditText({});
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

QString ComissaoTab::selectedType() const
{
    const QListWidgetItem* item = findChild<QListWidget*>(u"TipoComissao"_s)->currentItem();
    return item ? item->text() : QString();
}

bool ComissaoTab::shown(const QString& name) const
{
    const QWidget* w = findChild<QWidget*>(name);
    return w && !w->isHidden();
}

QString ComissaoTab::text(const QString& name) const
{
    if (auto* box = findChild<QComboBox*>(name))
        return box->currentText();
    auto* e = findChild<QLineEdit*>(name);
    return e ? e->displayText() : QString();
}

bool ComissaoTab::ticked(const QString& name) const
{
    auto* b = findChild<QAbstractButton*>(name);
    return b && b->isChecked();
}

void ComissaoTab::EscolhaPeriodo()
{
    auto show = [this](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names)
            if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(n)))
                w->setVisible(on);
    };
    show({"LbSubGrupoComissao", "SubGrupoComissao", "PeriodoFinanceiro", "PeriodoComissao"}, true);
    show({"LbFuncao", "CbFuncao", "LbFormaPagamento", "CkFormaPagamento", "CkVendaVendedorTotal"}, false);
    auto* periodo = findChild<QGroupBox*>(u"PeriodoComissao"_s);
    periodo->setTitle(kPeriodoVendas);
    QDate working = QDate::fromString(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay), u"dd/MM/yyyy"_s);
    if (!working.isValid())
        working = QDate::currentDate();
    auto* inicio = findChild<QLineEdit*>(u"InicioGerarVendas"_s);
    auto* fim = findChild<QLineEdit*>(u"FimGerarVendas"_s);
    inicio->setText(u"01/"_s + working.toString(u"MM/yyyy"_s));
    fim->setText(working.toString(u"dd/MM/yyyy"_s));

    const QString type = selectedType();
    struct Panel {
        const QString* type;
        bool total, pagamento, subGrupo, funcao, opcional;
    };
    const Panel panels[] = {{&kTypeVendas, true, false, true, false, false},
                            {&kTypeProducao, false, true, false, true, true},
                            {&kTypeLucro, false, false, false, false, false},
                            {&kTypeLucroRecPag, false, true, false, true, false},
                            {&kTypeFinanceiro, false, true, true, true, true},
                            {&kTypeRuzavir, false, false, true, false, false}};
    for (const Panel& p : panels) {
        if (*p.type != type)
            continue;
        show({"CkVendaVendedorTotal"}, p.total);
        show({"PeriodoFinanceiro"}, p.pagamento);
        show({"LbSubGrupoComissao", "SubGrupoComissao"}, p.subGrupo);
        show({"LbFuncao", "CbFuncao"}, p.funcao);
        if (p.opcional) {
            periodo->setTitle(kPeriodoOpcional);
            inicio->clear();
            fim->clear();
        }
    }
}

void ComissaoTab::RelGerarComissao()
{
    const QString type = selectedType();
    using Run = void (ComissaoTab::*)();
    const std::pair<const QString*, Run> routes[] = {
        {&kTypeVendas, &ComissaoTab::RelGerarComissaoVendas},
        {&kTypeRuzavir, &ComissaoTab::RelGerarComissaoRuzavir},
        {&kTypeLucro, &ComissaoTab::RelComissaoLucro},
        {&kTypeLucroRecPag, &ComissaoTab::RelComissaoLucroRecPag},
        {&kTypeFinanceiro, &ComissaoTab::RelGerarComissaoFinanceiro},
        {&kTypeProducao, &ComissaoTab::RelGerarComissaoProducaoLucro}};
    lastReport.reset();
    posted.clear();
    ran.clear();
    for (const auto& [title, run] : routes)
        if (*title == type) {
            (this->*run)();
            return;
        }
}

void ComissaoTab::BtLucroClick()
{
    shell::Screens::open(hub_, lookup::screens::EditarMargem, {}, this, u"Margem Lucro"_s);
}

double ComissaoTab::ValorComissaoMargem(const QString& empresa, const QString& codigo, double precoUnitario)
{
    db::Query q(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      u"select precocusto from estoque where empresa="_s + db::quote(empresa)
                                          + u" and codigo="_s + db::quote(codigo) + u" limit 1"_s,
                                      false)
        || q.eof())
        return 0;
    const double cost = q.numberOf(u"precocusto"_s);
    std::vector<MarginBand> bands;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select * from margem"_s, false))
        for (q.first(); !q.eof(); q.next())
            bands.push_back({q.numberOf(u"MargemInicio"_s), q.numberOf(u"MargemFim"_s), q.numberOf(u"Comissao"_s)});
    return commissionForMargin(cost, precoUnitario, bands);
}

// ------------------------------------------------------------ shared steps

std::vector<ComTotal> ComissaoTab::writeTables(const std::vector<ComRow>& rows, const std::vector<ComTotal>& totals)
{
    RunTables& run = centre_.run();
    // A table the server would not make is not read either: the run's own
    // name would fall back on the shared table and its rows of another run.
    const QString analitic = run.create(u"analitic"_s);
    if (analitic.isEmpty())
        shell::StopReport(shell::TableUnwritten(u"analitic"_s));
    const QString totanali = run.create(u"totanali"_s);
    if (totanali.isEmpty())
        shell::StopReport(shell::TableUnwritten(u"totanali"_s));
    QStringList values;
    for (const ComRow& r : rows)
        values << u"("_s + db::quote(r.codigo) + u","_s + db::quote(r.vendedor) + u","_s + db::quote(r.documento)
                      + u","_s + db::quote(r.referente.left(40)) + u","_s + comDateValue(r.dataVencimento) + u","_s
                      + comNumber(r.apagar) + u","_s + comNumber(r.pago) + u","_s + comNumber(r.comissao) + u","_s
                      + db::quote(r.cliente) + u","_s + comNumber(r.desconto) + u","_s + db::quote(r.notaFiscal.left(10))
                      + u","_s + db::quote(r.cupomFiscal.left(10)) + u","_s + db::quote(r.placa.left(25)) + u","_s
                      + comNumber(r.corrigido) + u","_s + comNumber(r.servicos) + u","_s + comNumber(r.comissaoServico)
                      + u","_s + comNumber(r.apagarServico) + u","_s + comNumber(r.totalPagar) + u")"_s;
    if (!values.isEmpty())
        hub_.sql().ExecOrStop(u"analitic"_s,
                            u"insert into "_s + analitic
                                + u" (Codigo,Vendedor,Documento,Referente,DataVencimento,Apagar,Pago,Comissao,Cliente,"
                                  u"Desconto,NotaFiscal,CupomFiscal,Placa,Corrigido,Servicos,ComissaoServico,"
                                  u"ApagarServico,TotalPagar) values "_s
                                + values.join(u","_s));
    values.clear();
    for (const ComTotal& t : totals)
        values << u"("_s + db::quote(t.vendedor) + u","_s + comNumber(t.apagar) + u","_s + comNumber(t.vendas) + u","_s
                      + comNumber(t.desconto) + u")"_s;
    // The person is the table's key as the server compares names ("Ana" is
    // "ANA"): the totals of one person under two spellings are summed into
    // the first, as the report's groups take the rows of both.
    if (!values.isEmpty())
        hub_.sql().ExecOrStop(u"totanali"_s,
                            u"insert into "_s + totanali + u" (Vendedor,Apagar,Vendas,Desconto) values "_s
                                + values.join(u","_s)
                                + u" on duplicate key update Apagar=Apagar+values(Apagar),Vendas=Vendas+values(Vendas),"
                                  u"Desconto=Desconto+values(Desconto)"_s);
    std::vector<ComTotal> written;
    db::Query q(&hub_.ZivaraRede);
    hub_.sql().OpenOrStop(q, hub_.ZivaraRede, u"totanali"_s,
                       u"select Vendedor,Apagar,Vendas,Desconto from "_s + totanali + u" order by Vendedor"_s);
    for (q.first(); !q.eof(); q.next())
        written.push_back({q.textOf(u"Vendedor"_s), q.numberOf(u"Apagar"_s), q.numberOf(u"Vendas"_s),
                           q.numberOf(u"Desconto"_s)});
    return written;
}

namespace {
const QString kPeriodHistory = u"Comissão Ref. periodo de "_s;

// The period a commission posting's history names ("... de 01/03/2007 até
// 31/03/2007"), null dates when it names none.
std::pair<QDate, QDate> postedPeriod(const QString& historico)
{
    if (!historico.startsWith(kPeriodHistory))
        return {};
    const QStringList dates = historico.mid(kPeriodHistory.size()).split(u" até "_s);
    if (dates.size() != 2)
        return {};
    return {shell::ParseDateText(dates[0].trimmed()), shell::ParseDateText(dates[1].trimmed())};
}
} // namespace

bool ComissaoTab::mayPostAgain(const std::vector<ComTotal>& totals, const QString& historico)
{
    // The payables already in the ledger for these people of this period,
    // or of one that overlaps it: a second posting would owe the
    // commissions of the common days twice.
    QStringList people;
    for (const ComTotal& t : totals)
        people << db::quote(t.vendedor);
    const auto [from, to] = postedPeriod(historico);
    const bool dated = from.isValid() && to.isValid();
    db::Query q(&hub_.ZivaraRede);
    QStringList earlier;
    QStringList overlapping;
    // Unread, the payables of the period would be posted a second time.
    hub_.sql().OpenOrStop(q, hub_.ZivaraRede, u"recpag"_s,
                       u"select documento,cliente,historico from recpag where (historico="_s + db::quote(historico)
                           + (dated ? u" or historico like "_s + db::quote(kPeriodHistory + u"%"_s) : QString())
                           + u") and cliente in ("_s + people.join(u',') + u") order by documento"_s);
    for (q.first(); !q.eof(); q.next()) {
        const QString posted = q.textOf(u"historico"_s);
        const QString named = q.textOf(u"documento"_s).trimmed() + u" ("_s + q.textOf(u"cliente"_s).trimmed();
        if (posted == historico) {
            earlier << named + u')';
            continue;
        }
        const auto [start, end] = postedPeriod(posted);
        if (start.isValid() && end.isValid() && start <= to && from <= end)
            overlapping << named + u", "_s + start.toString(u"dd/MM/yyyy"_s) + u" até "_s + end.toString(u"dd/MM/yyyy"_s)
                               + u')';
    }
    if (earlier.isEmpty() && overlapping.isEmpty())
        return true;
    if (overlapping.isEmpty())
        return shell::askYes(u", as Comissões deste período já foram lançadas no Financeiro: "_s + earlier.join(u", "_s)
                             + u". Deseja lançar novamente ?"_s);
    return shell::askYes(u", parte das Comissões deste período já foi lançada no Financeiro: "_s
                         + (earlier + overlapping).join(u", "_s)
                         + u". Confira os dias em comum antes de lançar. Deseja lançar assim mesmo ?"_s);
}

bool ComissaoTab::postPayables(std::vector<ComTotal> totals, const QString& historico, bool companyFromRegister)
{
    // A commission of no one (a document without a salesperson) is owed to
    // nobody: it is printed, but no payable is made out to a blank name.
    std::erase_if(totals, [](const ComTotal& t) { return t.apagar == 0 || t.vendedor.trimmed().isEmpty(); });
    if (totals.empty())
        return true;
    if (!mayPostAgain(totals, historico))
        return true;
    const QString working = shell::cfg::get(hub_.settings, shell::cfg::DataDisplay);
    const QString padrao = shell::cfg::get(hub_.settings, shell::cfg::EmpresaPadrao);
    const QString operador = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    const QDate workingDate = QDate::fromString(working, u"dd/MM/yyyy"_s);
    // Each person's kind and company, then the numbers, before the
    // transaction.
    QStringList inserts;
    QStringList numbers;
    db::Query q(&hub_.ZivaraRede);
    for (const ComTotal& t : totals) {
        QString kind = data::ledger::CommissionOwed;
        QString empresa = padrao;
        // Unread, a finance company's payable would be posted as a
        // commission owed, or under another company.
        hub_.sql().OpenOrStop(q, hub_.ZivaraRede, u"vendedor"_s,
                           u"select tipo,empresa from vendedor where nome="_s + db::quote(t.vendedor));
        const bool found = !q.eof();
        if (found) {
            if (q.textOf(u"tipo"_s) == u"FINANCEIRA"_s)
                kind = data::ledger::Receivable;
            if (companyFromRegister && !q.textOf(u"empresa"_s).isEmpty())
                empresa = q.textOf(u"empresa"_s);
        }
        if (companyFromRegister && !found) {
            hub_.sql().OpenOrStop(q, hub_.ZivaraRede, u"revenda"_s,
                               u"select empresa from revenda where fantasia="_s + db::quote(t.vendedor));
            if (!q.eof() && !q.textOf(u"empresa"_s).isEmpty())
                empresa = q.textOf(u"empresa"_s);
        }
        const QString number = centre_.data().NumeroDocumento();
        numbers << number;
        inserts << u"insert into recpag (empresa,documento,datadocumento,datavencimento,valorprevisto,conciliado,tipo,"
                   u"custosecundario,custoprincipal,historico,cliente,operador,datahoraatualizado,tipolancamento) values ("_s
                       + db::quote(empresa) + u","_s + db::quote(number) + u","_s + comDateValue(workingDate) + u","_s
                       + comSqlDate(text(u"VencimentoGerar"_s)) + u","_s + db::quote(comNumber(t.apagar)) + u","_s
                       + db::quote(data::ledger::No) + u","_s + db::quote(kind) + u","_s
                       + db::quote(text(u"SecundarioComissao"_s)) + u","_s + db::quote(text(u"PrincipalComissao"_s))
                       + u","_s + db::quote(historico) + u","_s + db::quote(t.vendedor) + u","_s + db::quote(operador)
                       + u","_s + comDateValue(workingDate) + u","_s + db::quote(data::ledger::Normal) + u")"_s;
    }
    const bool ok = data::run(data::moduleOf(hub_), u"Comissão"_s, [&](db::WriteStatements& w) {
        for (const QString& s : inserts)
            w.exec(s);
    });
    if (!ok) {
        ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario)
                               + u", Não foi possível gravar as Comissões a Pagar no Financeiro, nenhum lançamento foi "
                                 u"feito !!!"_s,
                           u"Erro"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    posted = numbers;
    return true;
}

void ComissaoTab::openResults(const QString& analiticOrder)
{
    TRelArquivos& data = centre_.data();
    RunTables& run = centre_.run();
    hub_.sql().OpenOrStop(*data.dataset(u"TotAnali"_s), hub_.ZivaraRede, u"totanali"_s,
                       u"Select * from "_s + run.table(u"totanali"_s) + u" order by Vendedor"_s);
    hub_.sql().OpenOrStop(*data.dataset(u"Analitic"_s), hub_.ZivaraRede, u"analitic"_s,
                       u"Select * from "_s + run.table(u"analitic"_s) + analiticOrder);
}

void ComissaoTab::printAnalyticForm(const QString& caption, const QString& title)
{
    TRelArquivos& data = centre_.data();
    const bool shading = shell::cfg::isOn(hub_, shell::cfg::localOption::ImprimeAmarelo);
    LineForm f = comissaoAnalitico(data, shading, u"R$"_s);
    if (!title.isEmpty())
        f.title = title;
    f.subtitle = caption;
    f.company = shell::cfg::get(hub_.settings, shell::cfg::NomeEmpresa);
    lastReport = f.build();
    showReport(&centre_, lastReport, u"V"_s, &hub_);
}

void ComissaoTab::openingChecks(bool salesDates, bool salesDatesOptional, bool paymentDates,
                                const QString& principalText, const QString& secundarioText)
{
    auto check = [this](const QString& name, const QString& label) {
        shell::ValidateDateText(text(name), label, findChild<QLineEdit*>(name));
    };
    if (salesDates && (!salesDatesOptional || comFilled(text(u"InicioGerarVendas"_s))))
        check(u"InicioGerarVendas"_s, u"a data Início"_s);
    if (salesDates && (!salesDatesOptional || comFilled(text(u"FimGerarVendas"_s))))
        check(u"FimGerarVendas"_s, u"a data Fim"_s);
    if (paymentDates) {
        check(u"InicioGerarFinanceiro"_s, u"a data Início"_s);
        check(u"FimGerarFinanceiro"_s, u"a data Fim"_s);
    }
    if (!ticked(u"GeraConta"_s))
        return;
    check(u"VencimentoGerar"_s, u"a data do Vencimento das Comissões"_s);
    for (const auto& [name, message] : {std::pair{u"PrincipalComissao"_s, principalText}, {u"SecundarioComissao"_s, secundarioText}})
        if (text(name).trimmed().isEmpty()) {
            ui::ShowMessageBox(message, u"Atenção"_s, u"OK"_s);
            if (QWidget* w = findChild<QWidget*>(name))
                w->setFocus();
            ui::quietAbort();
        }
}

void ComissaoTab::closeRun(std::vector<ComRow>& rows, const QString& historico, bool companyFromRegister,
                           bool functionFilter, const QString& analyticTitle, bool analyticForm, const QString& formCaption)
{
    roundToMoney(rows);
    std::vector<ComTotal> totals = sumByPerson(rows);
    centre_.setSteps(5, 7);
    // The people of another function are out of the run before anything is
    // posted: a person the report leaves out is owed nothing by it.
    const QString funcao = text(u"CbFuncao"_s);
    if (functionFilter && !funcao.isEmpty()) {
        db::Query q(&hub_.ZivaraRede);
        QStringList drop;
        for (const ComTotal& t : totals) {
            hub_.sql().OpenOrStop(q, hub_.ZivaraRede, u"vendedor"_s, u"select tipo from vendedor where nome="_s + db::quote(t.vendedor));
            if (q.eof() || q.textOf(u"tipo"_s) != funcao)
                drop << t.vendedor;
        }
        std::erase_if(totals, [&](const ComTotal& t) { return drop.contains(t.vendedor); });
        std::erase_if(rows, [&](const ComRow& r) { return drop.contains(r.vendedor); });
    }
    const bool post = ticked(u"GeraConta"_s);
    if (post)
        std::erase_if(totals, [](const ComTotal& t) { return t.apagar == 0; });
    // The payables are the totals as the report prints them.
    totals = writeTables(rows, totals);
    bool postedOk = true;
    if (post)
        postedOk = postPayables(totals, historico, companyFromRegister);
    centre_.DuracaoRelatorio();
    centre_.setSteps(6, 7);
    openResults(u" order by Vendedor"_s);
    if (ticked(u"CkComissaoSintetica"_s)) {
        ImpressaoGenerica(centre_, u"ComissaoSinteticoFinanceiro"_s, u"1N"_s);
        lastReport = centre_.lastGeneric;
    } else if (analyticForm) {
        printAnalyticForm(formCaption, analyticTitle);
    } else {
        ImpressaoGenerica(centre_, analyticTitle, u"2N"_s);
        lastReport = centre_.lastGeneric;
    }
    centre_.setSteps(7, 7);
    if (!postedOk)
        ui::quietAbort();
}

// ------------------------------------------------------------ the runs

namespace {
// A document's lines of `table` read by `sql`; a read refused ends the run.
std::vector<ComLine> readLines(shell::HubContext& hub, db::Query& lines, const QString& table, const QString& sql)
{
    std::vector<ComLine> read;
    hub.sql().OpenOrStop(lines, hub.ZivaraRede, table, sql);
    for (lines.first(); !lines.eof(); lines.next())
        read.push_back(comLineOf(lines));
    return read;
}
} // namespace

void ComissaoTab::RelGerarComissaoVendas()
{
    ran = u"RelGerarComissaoVendas"_s;
    QComboBox* box = findChild<QComboBox*>(u"GerarVendedor"_s);
    const QString employee = box->currentText().trimmed();
    const bool allProducts = ticked(u"CkVendaVendedorTotal"_s);
    if (allProducts && employee.isEmpty()) {
        ui::ShowMessageBox(u"Para Gerar [Todos os Produtos] é necessário definir o Funcionário Específico !!!"_s,
                           u"Atenção"_s, u"OK"_s);
        box->setFocus();
        ui::quietAbort();
    }
    openingChecks(true, false, false, u"O Centro de Custo Principal não pode Ficar em branco !!!"_s,
                  u"O Centro de Custo Secundário não pode Ficar em branco !!!"_s);
    // A name picked from the list leaves the box; a typed one stays.
    const bool picked = box->findText(employee, Qt::MatchFixedString) >= 0;
    if (picked) {
        box->setCurrentIndex(-1);
        box->setEditText({});
    }
    const QString boxEmployee = picked ? QString() : employee;
    const QString inicio = text(u"InicioGerarVendas"_s), fim = text(u"FimGerarVendas"_s);
    const QString empresa = text(u"EmpresaComissao"_s).trimmed();
    SalesOptions o;
    o.employee = boxEmployee;
    o.subGroup = text(u"SubGrupoComissao"_s).trimmed();
    o.analytic = ticked(u"CkComissaoAnalitica"_s);
    o.decimals = shell::MoneyDecimals();
    centre_.MudaTitulo(u"Gerando Comissões"_s);

    db::Query lk(&hub_.ZivaraRede);
    ProductLookup products;
    products.type = [&](const QString& codigo) {
        hub_.sql().OpenOrStop(lk, hub_.ZivaraRede, u"estoque"_s,
                           u"select tipoproduto from estoque where codigo="_s + db::quote(codigo) + u" limit 1"_s);
        if (!lk.eof() && !lk.textOf(u"tipoproduto"_s).isEmpty())
            return lk.textOf(u"tipoproduto"_s);
        return u"Produto"_s;
    };
    products.inSubGroup = [&](const QString& codigo, const QString& emp) {
        hub_.sql().OpenOrStop(lk, hub_.ZivaraRede, u"estoque"_s,
                           u"select codigo from estoque where SubGrupo="_s + db::quote(o.subGroup) + u" and codigo="_s
                               + db::quote(codigo) + u" and empresa="_s + db::quote(emp) + u" limit 1"_s);
        return !lk.eof();
    };

    ComPeople people;
    std::vector<ComRow> rows;
    const std::pair<const char*, const char*> passes[] = {{"venda", "vendadet"}, {"os", "osdet"}, {"producao", "produtos"}};
    int step = 0;
    db::Query heads(&hub_.ZivaraRede);
    db::Query lines(&hub_.ZivaraRede);
    for (const auto& [headTable, lineTable] : passes) {
        centre_.setSteps(++step, 4);
        const QString head = QString::fromLatin1(headTable), line = QString::fromLatin1(lineTable);
        centre_.MudaTitulo(u"Gerando Comissões ["_s + head + u"]"_s);
        // A line of no stored amount is read as its percentage of its total
        // (salesDocumentRows), and left as it is.
        QString sql = u"Select * from "_s + head + u" where  Data>="_s + comSqlDate(inicio) + u" and Data<="_s
                      + comSqlDate(fim);
        if (!empresa.isEmpty())
            sql += u" and Empresa="_s + db::quote(empresa);
        sql += u" and (tipo='Z' or tipo='6' or tipo='1' or tipo='7' or tipo='0')"_s;
        hub_.sql().OpenOrStop(heads, hub_.ZivaraRede, head, sql);
        centre_.setRows(0, heads.recordCount());
        int n = 0;
        for (heads.first(); !heads.eof(); heads.next()) {
            const ComHeader h = comHeaderOf(heads);
            centre_.setRows(++n, heads.recordCount());
            if (h.tipo == u"Z"_s && ticked(u"CkProducaoConcluida"_s) && heads.hasField(u"conclusao"_s)
                && heads.textOf(u"conclusao"_s).trimmed().isEmpty())
                continue;
            const std::vector<ComLine> ls = readLines(hub_, lines, line,
                                                      u"select * from "_s + line + u" Where Empresa="_s
                                                          + db::quote(h.empresa) + u" and Numero="_s + db::quote(h.numero));
            salesDocumentRows(h, ls, o, products, people, rows);
        }
    }
    SalesClosing c;
    c.employee = employee;
    c.allProducts = allProducts;
    c.decimals = o.decimals;
    c.rateOf = [&](const QString& codigo, const QString& nome) -> std::optional<double> {
        hub_.sql().OpenOrStop(lk, hub_.ZivaraRede, u"vendedorcom"_s,
                           u"select comper from vendedorcom where codigo="_s + db::quote(codigo) + u" and nome="_s
                               + db::quote(nome));
        if (!lk.eof())
            return lk.numberOf(u"comper"_s);
        return std::nullopt;
    };
    closeSales(rows, people, c);
    centre_.setSteps(4, 4);
    // The payables are the totals as the report prints them.
    const std::vector<ComTotal> totals = writeTables(rows, people.rows());
    bool postedOk = true;
    if (ticked(u"GeraConta"_s)) {
        postedOk = postPayables(totals, u"Comissão Ref. periodo de "_s + inicio + u" até "_s + fim, false);
        // Left ticked when nothing was written, so that the run is repeated.
        if (postedOk)
            findChild<QCheckBox*>(u"GeraConta"_s)->setChecked(false);
    }
    centre_.DuracaoRelatorio();
    openResults(u" order by Vendedor,DataVencimento"_s);
    if (ticked(u"CkComissaoSintetica"_s))
        ImpressaoGenerica(centre_, u"ComissaoSinteticoVendas"_s, u"1N"_s);
    else
        ImpressaoGenerica(centre_, u"Comissão Analítica"_s, u"2N"_s);
    lastReport = centre_.lastGeneric;
    if (!postedOk)
        ui::quietAbort();
}

void ComissaoTab::RelGerarComissaoRuzavir()
{
    ran = u"RelGerarComissaoRuzavir"_s;
    openingChecks(true, false, false, u"O Centro de Custo Principal não pode Ficar em branco !!!"_s,
                  u"O Centro de Custo Secundário não pode Ficar em branco !!!"_s);
    const QString employee = text(u"GerarVendedor"_s).trimmed();
    const QString inicio = text(u"InicioGerarVendas"_s), fim = text(u"FimGerarVendas"_s);
    const QString empresa = text(u"EmpresaComissao"_s).trimmed();
    centre_.MudaTitulo(u"Gerando Comissões"_s);
    ComPeople people;
    std::vector<ComRow> rows;
    db::Query heads(&hub_.ZivaraRede);
    db::Query lines(&hub_.ZivaraRede);
    const std::pair<const char*, const char*> passes[] = {{"venda", "vendadet"}, {"os", "osdet"}, {"producao", "produtos"}};
    int step = 0;
    for (const auto& [headTable, lineTable] : passes) {
        centre_.setSteps(++step, 4);
        QString sql = u"Select * from "_s + QString::fromLatin1(headTable) + u" where Data>="_s + comSqlDate(inicio)
                      + u" and Data<="_s + comSqlDate(fim) + u" and "_s + data::kindIn({data::MovementKind::Venda});
        if (!empresa.isEmpty())
            sql += u" and Empresa="_s + db::quote(empresa);
        hub_.sql().OpenOrStop(heads, hub_.ZivaraRede, QString::fromLatin1(headTable), sql);
        for (heads.first(); !heads.eof(); heads.next()) {
            const ComHeader h = comHeaderOf(heads);
            const std::vector<ComLine> ls = readLines(hub_, lines, QString::fromLatin1(lineTable),
                                                      u"Select * from "_s + QString::fromLatin1(lineTable) + u" Where Empresa="_s
                                                          + db::quote(h.empresa) + u" and codigo='txservico' and Numero="_s
                                                          + db::quote(h.numero));
            serviceChargeRows(h, ls, employee, people, rows);
        }
    }
    centre_.setSteps(4, 4);
    // The payables are the totals as the report prints them.
    roundToMoney(rows);
    const std::vector<ComTotal> totals = writeTables(rows, sumByPerson(rows));
    bool postedOk = true;
    if (ticked(u"GeraConta"_s))
        postedOk = postPayables(totals, u"Comissão Ref. periodo de "_s + inicio + u" até "_s + fim, false);
    centre_.DuracaoRelatorio();
    openResults(QString());
    if (ticked(u"CkComissaoSintetica"_s)) {
        ImpressaoGenerica(centre_, u"ComissaoSinteticoVendas"_s, u"1N"_s);
        lastReport = centre_.lastGeneric;
    } else {
        QString caption = u"Período de "_s + inicio + u" até "_s + fim + u" - Data de Vencimento ="_s
                          + text(u"VencimentoGerar"_s);
        if (!text(u"SubGrupoComissao"_s).trimmed().isEmpty())
            caption = u"(Sub-Grupo="_s + text(u"SubGrupoComissao"_s) + u") "_s + caption;
        if (!empresa.isEmpty())
            caption = u"(Empresa="_s + empresa + u") "_s + caption;
        printAnalyticForm(caption, {});
    }
    if (!postedOk)
        ui::quietAbort();
}

namespace {
// A run's document heads of `table` (`sql`, narrowed to the employee when
// one is typed) opened; a read refused ends the run.
void openHeads(shell::HubContext& hub, db::Query& heads, const QString& table, QString sql, const QString& employee)
{
    if (!employee.isEmpty())
        sql += u" and Vendedor="_s + db::quote(employee);
    hub.sql().OpenOrStop(heads, hub.ZivaraRede, table, sql);
}

} // namespace

void ComissaoTab::RelComissaoLucro()
{
    ran = u"RelComissaoLucro"_s;
    openingChecks(true, false, true, u"O Centro de Resultados não pode Ficar em branco !!!"_s,
                  u"O Plano de Contas não pode Ficar em branco !!!"_s);
    const QString employee = text(u"GerarVendedor"_s).trimmed();
    const QString inicio = text(u"InicioGerarVendas"_s), fim = text(u"FimGerarVendas"_s);
    centre_.MudaTitulo(u"Gerando Comissões"_s);
    QString caption = inicio.left(1) == u" "_s
                          ? u"(Período Venda "_s + inicio + u" até "_s + fim + u") (Data de Vencimento ="_s
                                + text(u"VencimentoGerar"_s) + u")"_s
                          : u"(Período Venda "_s + inicio + u" até "_s + fim + u") (Período Pagamento Cliente de "_s
                                + text(u"InicioGerarFinanceiro"_s) + u" até "_s + text(u"FimGerarFinanceiro"_s) + u")"_s;
    const QString empresa = text(u"EmpresaComissao"_s).trimmed();
    if (!empresa.isEmpty())
        caption = u"(Empresa="_s + text(u"EmpresaComissao"_s) + u") "_s + caption;
    std::vector<ComRow> rows;
    db::Query heads(&hub_.ZivaraRede);
    int step = 0;
    for (const auto& [title, headTable, lineTable] :
         {std::tuple{u"Gerando Comissão Histórico de Venda"_s, u"movihst"_s, u"dethst"_s},
          std::tuple{u"Gerando Comissão Ativo de Venda"_s, u"venda"_s, u"vendadet"_s}}) {
        centre_.MudaTitulo(title);
        centre_.setSteps(++step, 7);
        QString sql = u"select * from "_s + headTable + u" where "_s + data::kindIn({data::MovementKind::Venda}) + u" and Comissao>0 and Data>="_s + comSqlDate(inicio)
                      + u" and Data<="_s + comSqlDate(fim);
        if (!empresa.isEmpty())
            sql += u" and Empresa="_s + db::quote(empresa);
        openHeads(hub_, heads, headTable, sql, employee);
        for (heads.first(); !heads.eof(); heads.next()) {
            const ComHeader h = comHeaderOf(heads);
            // The lines sold whose product is registered, less their goods at
            // the purchase price, in one read.
            const double profit = networkSum(lineTable, u"select sum(l.total-e.precocompra*l.qtde) as v from "_s + lineTable
                                                            + u" l join estoque e on e.empresa=l.empresa and e.codigo=l.codigo"
                                                              u" where l.Empresa="_s
                                                            + db::quote(h.empresa) + u" and l.Numero="_s + db::quote(h.numero)
                                                            + u" and "_s + data::linesMovingStock(u"l.tipo"));
            ComRow r;
            r.vendedor = h.vendedor;
            r.documento = h.numero;
            r.dataVencimento = h.data;
            r.referente = h.cliente + u" (NF "_s + h.nf + u")"_s;
            r.pago = profit;
            r.apagar = h.comissao * profit / 100;
            r.placa = h.numero;
            r.comissao = h.comissao;
            rows.push_back(r);
        }
    }
    closeRun(rows, u"Comissão Ref. periodo de "_s + inicio + u" até "_s + fim, false, false,
             u"Comissão Analítica no Lucro da Venda"_s, true, caption);
}

namespace {

// How far into a payment's bill number its document's number is looked
// for: the bill's whole number, then the numbers before each of its first
// marks, the longest first.
constexpr int kPaymentNumberMarks = 4;

QString paymentNumberColumn(int k) { return k == 0 ? u"Documento"_s : u"Numero"_s + QString::number(k); }

// The columns of the payments' table holding the numbers its document may
// have, in the order they are tried.
QStringList paymentNumberColumns()
{
    QStringList columns{paymentNumberColumn(0)};
    for (int k = kPaymentNumberMarks; k >= 1; --k)
        columns << paymentNumberColumn(k);
    return columns;
}

// Those columns as the payments' select makes them.
QString paymentNumbers()
{
    QString select;
    for (int k = 1; k <= kPaymentNumberMarks; ++k)
        select += u"cast("_s + data::ledger::documentNumberBefore(u"Documento"_s, k) + u" as char(30)) as "_s
                  + paymentNumberColumn(k) + u","_s;
    return select;
}

// The payments of a document in the payment period.
QString comPaymentsSql(const QString& match, const QString& empresa, const QString& inicio, const QString& fim)
{
    return u"select * from recpag where "_s + match + (empresa.isEmpty() ? QString() : u" and Empresa="_s + db::quote(empresa))
           + u" and DataPagamento>="_s + comSqlDate(inicio) + u" and DataPagamento<="_s + comSqlDate(fim)
           + u" and (Tipo="_s + db::quote(data::ledger::Received) + u") and TipoLancamento<>"_s
           + db::quote(data::ledger::Distributor);
}

} // namespace

ComissaoTab::Boxes ComissaoTab::boxes() const
{
    return {text(u"GerarVendedor"_s).trimmed(),   text(u"EmpresaComissao"_s).trimmed(),
            text(u"InicioGerarVendas"_s),         text(u"FimGerarVendas"_s),
            text(u"InicioGerarFinanceiro"_s),     text(u"FimGerarFinanceiro"_s)};
}

ComissaoTab::Boxes ComissaoTab::openMarginRun(bool salesDatesOptional)
{
    openingChecks(true, salesDatesOptional, true, u"O Centro de Custo Principal não pode Ficar em branco !!!"_s,
                  u"O Centro de Custo Secundário não pode Ficar em branco !!!"_s);
    Boxes typed = boxes();
    centre_.MudaTitulo(u"Gerando Comissões"_s);
    requirePayments(typed.empresa, typed.pInicio, typed.pFim);
    return typed;
}

double ComissaoTab::networkSum(const QString& table, const QString& sql)
{
    db::Query sum(&hub_.ZivaraRede);
    hub_.sql().OpenOrStop(sum, hub_.ZivaraRede, table, sql);
    return sum.eof() ? 0 : sum.numberOf(u"v"_s);
}

void ComissaoTab::requirePayments(const QString& empresa, const QString& inicio, const QString& fim)
{
    db::Query pays(&hub_.ZivaraRede);
    hub_.sql().OpenOrStop(pays, hub_.ZivaraRede, u"recpag"_s, comPaymentsSql(u"1=1"_s, empresa, inicio, fim));
    if (!pays.eof())
        return;
    ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario)
                           + u", O Arquivo Movimentação Financeira não tem dados para o período definido !!!"_s,
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    ui::quietAbort();
}

void ComissaoTab::marginRows(const ComHeader& h, double cost, double ipi, const QString& empresa, const QString& inicio,
                             const QString& fim, std::vector<ComRow>& rows)
{
    // Its payments under its number, else under its invoice, in its own
    // company: another company's document of the same number is not it.
    const QString own = u"Empresa="_s + db::quote(h.empresa) + u" and "_s;
    db::Query pays(&hub_.ZivaraRede);
    hub_.sql().OpenOrStop(pays, hub_.ZivaraRede, u"recpag"_s,
                       comPaymentsSql(own + data::ledger::documentCondition(h.numero), empresa, inicio, fim));
    if (pays.eof() && !h.nf.isEmpty())
        hub_.sql().OpenOrStop(pays, hub_.ZivaraRede, u"recpag"_s,
                           comPaymentsSql(own + u"("_s + data::ledger::documentCondition(h.nf) + u" or "_s
                                              + data::ledger::documentCondition(h.numero) + u")"_s,
                                          empresa, inicio, fim));
    // The document's rows share a code of their own in the run (the rows
    // before them are as many as no other document's): the report sums the
    // document's total and margin, repeated on each payment, once.
    const QString document = QString::number(rows.size());
    for (pays.first(); !pays.eof(); pays.next()) {
        ComRow r;
        r.codigo = document;
        r.vendedor = h.vendedor;
        r.documento = pays.textOf(u"Documento"_s);
        r.dataVencimento = pays.fieldByName(u"DataPagamento"_s).asDate();
        r.referente = h.cliente + u" (NF "_s + h.nf + u")"_s;
        r.placa = h.numero;
        marginPaymentRow(h.total, cost, ipi, pays.numberOf(u"ValorReal"_s), h.comissao, r);
        rows.push_back(r);
    }
}

void ComissaoTab::RelComissaoLucroRecPag()
{
    ran = u"RelComissaoLucroRecPag"_s;
    const auto [employee, empresa, inicio, fim, pInicio, pFim] = openMarginRun(false);
    std::vector<ComRow> rows;
    db::Query heads(&hub_.ZivaraRede);
    int step = 0;
    for (const auto& [title, headTable, lineTable] :
         {std::tuple{u"Gerando Comissão Histórico de Venda"_s, u"movihst"_s, u"dethst"_s},
          std::tuple{u"Gerando Comissão Ativo de Venda"_s, u"venda"_s, u"vendadet"_s},
          std::tuple{u"Gerando Comissão Ordem de Serviço"_s, u"os"_s, u"osdet"_s}}) {
        centre_.MudaTitulo(title);
        centre_.setSteps(++step, 7);
        // The kinds are compared as texts: a letter kind is never a sale.
        QString sql = u"select * from "_s + headTable + u" where "_s
                      + data::kindIn({data::MovementKind::Venda, data::MovementKind::OS, data::MovementKind::Pedido})
                      + u" and Comissao>0 and Data>="_s
                      + comSqlDate(inicio) + u" and Data<="_s + comSqlDate(fim);
        openHeads(hub_, heads, headTable, sql, employee);
        const QString priceField = headTable == u"os"_s ? u"precocusto"_s : u"precocompra"_s;
        for (heads.first(); !heads.eof(); heads.next()) {
            const ComHeader h = comHeaderOf(heads);
            if (!marginSalesKind(h.tipo))
                continue;
            // The cost: its payables and its goods at their price.
            double cost = 0;
            cost += networkSum(u"recpag"_s, u"select sum(ValorPrevisto) as v from recpag where Tipo='1' and Empresa="_s
                                   + db::quote(h.empresa) + u" and "_s + data::ledger::documentCondition(h.numero));
            cost += networkSum(lineTable, u"select sum(l.qtde*e."_s + priceField + u") as v from "_s + lineTable
                                   + u" l join estoque e on e.empresa=l.empresa and e.codigo=l.codigo"
                                     u" where l.Empresa="_s
                                   + db::quote(h.empresa) + u" and l.Numero="_s + db::quote(h.numero) + u" and "_s
                                   + data::linesMovingStock(u"l.tipo"));
            marginRows(h, cost, 0, empresa, pInicio, pFim, rows);
        }
    }
    closeRun(rows, u"Comissão Ref. periodo de "_s + inicio + u" até "_s + fim, false, true,
             u"Pagamento do Cliente e Margem de Lucro das Vendas"_s, false, {});
}

void ComissaoTab::RelGerarComissaoProducaoLucro()
{
    ran = u"RelGerarComissaoProducaoLucro"_s;
    const auto [employee, empresa, inicio, fim, pInicio, pFim] = openMarginRun(true);
    std::vector<ComRow> rows;
    db::Query heads(&hub_.ZivaraRede);
    int step = 0;
    for (const auto& [title, headTable] : {std::pair{u"Gerando Comissão Histórico de Produção"_s, u"prodhst"_s},
                                           std::pair{u"Gerando Comissão Ativo de Produção"_s, u"producao"_s}}) {
        centre_.MudaTitulo(title);
        centre_.setSteps(++step, 7);
        QString sql = u"select * from "_s + headTable + u" where tipo='Z' and Comissao>0"_s;
        if (comFilled(inicio))
            sql += u" and Data>="_s + comSqlDate(inicio);
        if (comFilled(fim))
            sql += u" and Data<="_s + comSqlDate(fim);
        openHeads(hub_, heads, headTable, sql, employee);
        for (heads.first(); !heads.eof(); heads.next()) {
            const ComHeader h = comHeaderOf(heads);
            double cost = 0, ipi = 0;
            cost += networkSum(u"recpag"_s, u"select sum(ValorPrevisto) as v from recpag where (Tipo='1' or Tipo='3') and Empresa="_s
                                   + db::quote(h.empresa) + u" and "_s + data::ledger::documentCondition(h.numero));
            cost += networkSum(u"matprima"_s, u"select sum(Total) as v from matprima where Empresa="_s + db::quote(h.empresa)
                                   + u" and Numero="_s + db::quote(h.numero));
            ipi = networkSum(u"produtos"_s, u"select sum(Ipi*Total/100) as v from produtos where Ipi<>'' and Ipi is not null"
                             u" and Empresa="_s
                             + db::quote(h.empresa) + u" and Numero="_s + db::quote(h.numero) + u" and "_s
                             + data::linesMovingStock());
            marginRows(h, cost, ipi, empresa, pInicio, pFim, rows);
        }
    }
    closeRun(rows, u"Comissão Ref. periodo de "_s + inicio + u" até "_s + fim, false, true,
             u"Lucratividade da Ordem de Produção"_s, false, {});
}

void ComissaoTab::RelGerarComissaoFinanceiro()
{
    ran = u"RelGerarComissaoFinanceiro"_s;
    openingChecks(true, true, true, u"O Centro de Custo Principal não pode Ficar em branco !!!"_s,
                  u"O Centro de Custo Secundário não pode Ficar em branco !!!"_s);
    const QString employee = text(u"GerarVendedor"_s).trimmed();
    const QString empresa = text(u"EmpresaComissao"_s).trimmed();
    const QString inicio = text(u"InicioGerarVendas"_s), fim = text(u"FimGerarVendas"_s);
    const QString pInicio = text(u"InicioGerarFinanceiro"_s), pFim = text(u"FimGerarFinanceiro"_s);
    centre_.MudaTitulo(u"Gerando Comissões"_s);

    // The payments of the period in a table of the run, each with the
    // number it is matched on; the matching is done there, a table at a
    // time, and the workstation's own tables are never touched.
    RunTables& run = centre_.run();
    const QString S = run.createAs(
        u"compag"_s,
        u"select Documento,DataPagamento,ValorReal,Empresa,coalesce(Cliente,'') as Pagador,"_s
            + paymentNumbers() +
        u"0 as Anexado,cast('' as char(10)) as Origem,cast('' as char(60)) as Vendedor,cast('' as char(30)) as DocNumero,"
        u"cast(0 as decimal(16,4)) as Total,cast(0 as decimal(16,4)) as Comissao,cast('' as char(60)) as Cliente,"
        u"cast('' as char(25)) as NF,cast('' as char(25)) as Cupom,cast('' as char(60)) as Descricao,"
        u"cast(0 as decimal(16,4)) as VlLinhas from "_s
            + comPaymentsSql(u"1=1"_s, empresa, pInicio, pFim).mid(QStringLiteral("select * from ").size()));
    // The payments' table goes however the run ends.
    struct DropPayments {
        shell::HubContext& hub;
        RunTables& run;
        ~DropPayments()
        {
            const QString name = run.release(u"compag"_s);
            if (!name.isEmpty())
                hub.sql().ExecNetworkSql(u"drop table if exists "_s + name);
        }
    } dropPayments{hub_, run};
    if (S.isEmpty())
        shell::StopReport(shell::TableUnwritten(u"compag"_s));
    const std::pair<const char*, const char*> tables[] = {{"venda", "vendadet"}, {"oshst", "osdethst"},
                                                          {"movihst", "dethst"}, {"os", "osdet"},
                                                          {"producao", "produtos"}, {"prodhst", "prodthst"}};
    auto period = [&](const QString& column) {
        QString w;
        if (comFilled(inicio))
            w += u" and "_s + column + u">="_s + comSqlDate(inicio);
        if (comFilled(fim))
            w += u" and "_s + column + u"<="_s + comSqlDate(fim);
        return w;
    };
    // Matching to documents: by number first, then by invoice for what is
    // left; a payment is of a document of its own company and customer
    // alone (another company's sale or a service order of the same number
    // is not its document), and keeps the first document it meets: the one
    // of its whole number, else of the longest number its bill's number
    // begins with ("12-F01" is sale 12's, "000020-1/3" sale 000020's), as
    // the ledger reads a document's rows.
    int step = 0;
    for (const auto& [headTable, lineTable] : tables) {
        const QString T = QString::fromLatin1(headTable);
        centre_.MudaTitulo(u"Gerando Comissões ["_s + T + u"]"_s);
        centre_.setSteps(++step, 14);
        for (const QString& by : {u"numero"_s, u"nf"_s})
            for (const QString& number : paymentNumberColumns())
                hub_.sql().ExecOrStop(u"compag"_s,
                    u"update "_s + S + u" s inner join "_s + T + u" t on s."_s + number + u"=t."_s + by
                    + u" and s.Empresa=t.empresa and s.Pagador=coalesce(t.cliente,'')"_s
                    + u" set s.Anexado=1,s.Origem="_s + db::quote(T)
                    + u",s.Vendedor=coalesce(t.vendedor,''),s.DocNumero=t.numero,s.Total=coalesce(t.total,0),"
                      u"s.Comissao=coalesce(t.comissao,0),s.Cliente=coalesce(t.cliente,''),s.NF=coalesce(t.nf,''),"
                      u"s.Cupom=coalesce(t.CupomFiscal,'') where s.Anexado=0 and s."_s
                    + number + u"<>'' and t."_s + by + u"<>''"_s + period(u"t.Data"_s));
    }
    hub_.sql().ExecOrStop(u"compag"_s, u"delete from "_s + S + u" where Anexado=0"_s);
    std::vector<ComRow> rows;
    db::Query q(&hub_.ZivaraRede);
    auto rowOf = [&q]() {
        ComRow r;
        r.placa = q.textOf(u"DocNumero"_s);
        r.vendedor = q.textOf(u"Vendedor"_s);
        r.documento = q.textOf(u"Documento"_s);
        r.dataVencimento = q.fieldByName(u"DataPagamento"_s).asDate();
        r.pago = q.numberOf(u"ValorReal"_s);
        r.notaFiscal = q.textOf(u"NF"_s);
        r.cupomFiscal = q.textOf(u"Cupom"_s);
        r.empresa = q.textOf(u"Empresa"_s);
        r.origem = q.textOf(u"Origem"_s);
        return r;
    };
    hub_.sql().OpenOrStop(q, hub_.ZivaraRede, u"compag"_s,
                       u"select * from "_s + S + u" where Vendedor<>'' and Comissao>0 order by Documento"_s);
    for (q.first(); !q.eof(); q.next()) {
        ComRow r = rowOf();
        r.comissao = q.numberOf(u"Comissao"_s);
        r.apagar = r.comissao * r.pago / 100;
        r.referente = q.textOf(u"Cliente"_s);
        rows.push_back(r);
    }
    // Matching to commissioned lines: the lines of the payment's own
    // document, summed per salesperson; each salesperson of the document
    // earns their lines' share of each payment. A line with no amount of
    // its own earns its percentage of its total, as the sales run reads it.
    static const QString kLineCommission =
        u"(case when vlcomissao>0 then vlcomissao else round(coalesce(comissao,0)*coalesce(total,0)/100,2) end)"_s;
    std::vector<ComRow> byLines;
    for (const auto& [headTable, lineTable] : tables) {
        const QString D = QString::fromLatin1(lineTable);
        centre_.MudaTitulo(u"Gerando Comissões ["_s + D + u"]"_s);
        centre_.setSteps(++step, 14);
        hub_.sql().OpenOrStop(q, hub_.ZivaraRede, D,
            u"select s.Documento,s.DataPagamento,s.ValorReal,s.DocNumero,s.NF,s.Cupom,s.Total,s.Empresa,s.Origem,"
            u"l.vendedor as Vendedor,"
            u"l.vltotal as VlLinhas,coalesce(l.descricao,'') as Descricao from "_s
                + S + u" s inner join (select numero,empresa,vendedor,min(descricao) as descricao,"
                      u"sum("_s + kLineCommission + u") as vltotal from "_s
                + D + u" where vendedor<>'' and "_s + kLineCommission + u">0 and "_s + data::linesMovingStock()
                + period(u"data"_s)
                + u" group by numero,empresa,vendedor) l on l.numero=s.DocNumero and l.empresa=s.Empresa"_s
                + u" where s.Anexado=1 and l.vltotal<>0 and s.Origem="_s + db::quote(QString::fromLatin1(headTable))
                + u" order by s.Documento,l.vendedor"_s);
        for (q.first(); !q.eof(); q.next()) {
            ComRow r = rowOf();
            const double total = q.numberOf(u"Total"_s);
            r.comissao = total > 0 ? q.numberOf(u"VlLinhas"_s) * 100 / total : 0;
            r.apagar = r.comissao * r.pago / 100;
            r.referente = q.textOf(u"Descricao"_s);
            byLines.push_back(r);
        }
    }
    std::stable_sort(byLines.begin(), byLines.end(),
                     [](const ComRow& a, const ComRow& b) { return a.documento < b.documento; });
    rows.insert(rows.end(), byLines.begin(), byLines.end());
    // A document whose other lines carry a commission too shares each row
    // among them: the lines of that document, of its company and its own
    // table (a service order's payment shares no sale's lines).
    std::vector<ComRow> shared;
    for (const ComRow& r : rows) {
        const auto own = std::find_if(std::begin(tables), std::end(tables),
                                      [&](const auto& t) { return r.origem == QLatin1String(t.first); });
        if (own == std::end(tables)) {
            shared.push_back(r);  // every row was matched to a document: none comes here
            continue;
        }
        const QString D = QString::fromLatin1(own->second);
        QStringList others;
        hub_.sql().OpenOrStop(q, hub_.ZivaraRede, D,
                           u"select descricao from "_s + D + u" where numero="_s + db::quote(r.placa) + u" and empresa="_s
                               + db::quote(r.empresa) + u" and Comissao>0 and "_s + data::linesMovingStock()
                               + u" and descricao<>"_s + db::quote(r.referente));
        for (q.first(); !q.eof(); q.next())
            others << q.textOf(u"descricao"_s);
        ComRow base = r;
        // The row's commission, as money, is shared in parts of a cent that
        // add up to it: the last part takes what the rounding leaves.
        const double whole = roundHalfUp(r.apagar, shell::MoneyDecimals());
        if (!others.isEmpty()) {
            const double parts = others.size() + 1;
            base.comissao /= parts;
            base.apagar = roundHalfUp(whole / parts, shell::MoneyDecimals());
            base.pago /= parts;
        }
        shared.push_back(base);
        for (qsizetype i = 0; i < others.size(); ++i) {
            ComRow extra;
            extra.referente = others[i];
            extra.documento = base.documento;
            extra.vendedor = base.vendedor;
            extra.placa = base.placa;
            extra.dataVencimento = base.dataVencimento;
            extra.pago = base.pago;
            extra.comissao = base.comissao;
            extra.apagar = i == others.size() - 1 ? whole - base.apagar * double(others.size()) : base.apagar;
            shared.push_back(extra);
        }
    }
    if (!employee.isEmpty())
        std::erase_if(shared, [&](const ComRow& r) { return r.vendedor != employee; });
    closeRun(shared, u"Comissão Ref. periodo de "_s + pInicio + u" até "_s + pFim, true, true,
             u"Comissão Analítica Baseado no Pagamento dos Clientes"_s, false, {});
}

} // namespace reports::internal
