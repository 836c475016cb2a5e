// The financial pages of the configuration screen: the defaults a new
// payable, receivable or commission entry starts with and its history text,
// the accounts of the salesperson statement, the sender of collection
// letters and the loyalty-card parameters. Every control edits the network
// row; everything is stored by "Salvar".
#include "admin/config/configuracao.h"
#include "admin/config/dbcontrols.h"
#include "admin/config/pagelayout.h"
#include "data/ledger.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "platform/db/query.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

// Built once, before main runs. The "Tipo de Lançamento" list of all three entry tabs offers these
// same texts.
const QStringList kEntryKinds(data::ledger::entryKinds().begin(), data::ledger::entryKinds().end());

} // namespace

// Creates the bound box without entries and registers it in tableLists_, so building the pages
// reads no table here. The entries come when fillTableLists is called with the same `later` value;
// a list registered with a value nobody passes there would stay empty.
QComboBox* TConfiguracaoGlobal::tableList(QFormLayout* form, const QString& label, db::Query* row, const QString& column,
                                          const QString& table, const QString& tableColumn, bool later, bool editable)
{
    QComboBox* box = boundList(form, label, row, column, {}, editable);
    // The record only points to the box, which belongs to its form's widgets, so tableLists_ must
    // not be used after those widgets are destroyed.
    tableLists_ << TableList{box, table, tableColumn, later};
    return box;
}

// Fills only the boxes whose flag equals `later` and leaves the others as they are. A repeated
// call is possible: every matching box is emptied first and its values are read again.
void TConfiguracaoGlobal::fillTableLists(bool later)
{
    // The lists of one table's column share one reading.
    QHash<QString, QStringList> read;
    // The const view keeps a Qt container from detaching during the loop.
    for (const TableList& l : std::as_const(tableLists_)) {
        if (l.later != later)
            continue;
        // The lower-case key lets "Descricao" and "descricao" of one table count as the same
        // column. For example, the principal cost centre lists of Pagar, Receber and Comissão all
        // give "ccustop.descricao" and cost one query together. The hash lives for one call, so
        // the next call sees fresh table contents.
        const QString key = l.table.toLower() + u'.' + l.column.toLower();
        auto values = read.constFind(key);
        if (values == read.cend())
            values = read.insert(key, hub_.lists().DistinctValues(hub_.ZivaraRede, l.table, l.column, QString()));
        // Emptying and refilling a combo box changes its current entry; Qt selects the first one
        // added to an empty box. The reload afterwards brings back the value of the bound column,
        // so it has to stay last.
        l.box->clear();
        l.box->addItems(*values);
        controls_->reload(l.box);
    }
}

// Adds three radio buttons and one edit that share a single column: it holds the marker PRINCIPAL,
// the marker SECUNDARIO or a free text. `suffix` only forms the object names ("Pagar" gives
// HistoricoPrincipalPagar and HistoricoPagarBranco). `textFirst` is kept for PgFinanceiro1Change,
// which ticks the buttons.
void TConfiguracaoGlobal::historyBox(QWidget* tab, const QString& suffix, const QString& column, bool textFirst)
{
    auto* box = new QGroupBox(u" Preencher Histórico com "_s, tab);
    // The cast is unchecked, so the tab passed in must already have a QVBoxLayout.
    static_cast<QVBoxLayout*>(tab->layout())->addWidget(box);
    auto* row = new QHBoxLayout(box);
    // The buttons share the group box as parent, which makes them exclusive among themselves and
    // independent of the other tabs. The third has no caption because the edit placed beside it
    // serves as one.
    History h{new QRadioButton(u"Custo Principal"_s, box), new QRadioButton(u"Custo Secundário"_s, box),
              new QRadioButton(box), column, textFirst};
    h.principal->setObjectName(u"HistoricoPrincipal"_s + suffix);
    h.secondary->setObjectName(u"HistoricoSecundario"_s + suffix);
    h.text->setObjectName(u"Historico"_s + suffix + u"Branco"_s);
    auto* text = new QLineEdit(box);
    text->setObjectName(u"Db"_s + column);
    controls_->bind(text, &ConfigGr, column);
    for (QWidget* w : {static_cast<QWidget*>(h.principal), static_cast<QWidget*>(h.secondary),
                       static_cast<QWidget*>(h.text)})
        row->addWidget(w);
    row->addWidget(text, 1);
    // A click (never a tick set by the screen) writes the column.
    connect(h.principal, &QRadioButton::clicked, this, ui::guarded([this, column] { historyClicked(column, u"PRINCIPAL"_s); }));
    // The markers written by these clicks must match, letter for letter, the ones
    // PgFinanceiro1Change compares with; otherwise the stored choice would come back as a free
    // text.
    connect(h.secondary, &QRadioButton::clicked, this,
            ui::guarded([this, column] { historyClicked(column, u"SECUNDARIO"_s); }));
    // Choosing free text empties the column, dropping a marker or earlier text, and moves the
    // cursor to the edit for typing the new one.
    connect(h.text, &QRadioButton::clicked, this, ui::guarded([this, column, text] {
                historyClicked(column, QString());
                text->setFocus();
            }));
    histories_ << h;
}

// Stores a marker, or an empty string for free text, in the network row's edit state. Nothing is
// posted here.
void TConfiguracaoGlobal::historyClicked(const QString& column, const QString& value)
{
    // Committing comes before the write: a text still pending in the edit of this same column
    // would otherwise replace the marker when committed later.
    controls_->commitAll(&ConfigGr);
    EditRow(ConfigGr);
    ConfigGr.fieldByName(column).setAsString(value);
    // The edit is bound to the column just changed, so it has to be refreshed to show the marker
    // or the emptied text.
    controls_->reload(controls_->controlOf(column));
}

// Creates the widgets and registers their lists and history groups; no list from a table has
// entries when it returns. It appends to tableLists_ and histories_, so it is meant to run once
// per screen object: a second run would register everything twice.
void TConfiguracaoGlobal::buildFinancePages()
{
    QWidget* w = page(u"PgFinanceiro"_s);
    {
        QWidget* tab = PageTab(w, u"Pagar / Pagas"_s);
        QFormLayout* f = PageBox(tab, u" Preencher registros novos de lançamentos inicialmente com... "_s);
        tableList(f, u"Centro de Custo Principal"_s, &ConfigGr, u"custoprincipaldefaultp"_s, u"ccustop"_s, u"Descricao"_s, true);
        tableList(f, u"Centro de Custo Secundário"_s, &ConfigGr, u"custosecundariodefaultp"_s, u"ccustos"_s, u"Descricao"_s, true);
        // Despite the column's name the choices are suppliers, from `fornec`. The counterpart for
        // customers is ClientedefaultR on the next tab, which reads `cliente`.
        tableList(f, u"Nome do Fornecedor"_s, &ConfigGr, u"clientedefaultp"_s, u"fornec"_s, u"fantasia"_s, true);
        tableList(f, u"Forma de Pagamento"_s, &ConfigGr, u"formapagamentodefaultp"_s, u"formapag"_s, u"Descricao"_s, true);
        tableList(f, u"Conta de Saque"_s, &ConfigGr, u"contaclientedefaultp"_s, u"conta"_s, u"clienteconta"_s, true);
        boundList(f, u"Tipo de Lançamento"_s, &ConfigGr, u"lancamentodefaultp"_s, kEntryKinds);
        historyBox(tab, u"Pagar"_s, u"historicodefaultp"_s, true);
    }
    {
        QWidget* tab = PageTab(w, u"Receber / Recebido"_s);
        QFormLayout* f = PageBox(tab, u" Preencher Registros Novos de lançamentos Inicialmente com... "_s);
        tableList(f, u"Centro de Custo Principal"_s, &ConfigGr, u"custoprincipaldefaultr"_s, u"ccustop"_s, u"Descricao"_s, true);
        tableList(f, u"Centro de Custo Secundário"_s, &ConfigGr, u"custosecundariodefaultr"_s, u"ccustos"_s, u"Descricao"_s, true);
        tableList(f, u"Forma de Pagamento"_s, &ConfigGr, u"formapagamentodefaultr"_s, u"formapag"_s, u"Descricao"_s, true);
        tableList(f, u"Conta Depósito"_s, &ConfigGr, u"contaclientedefaultr"_s, u"conta"_s, u"clienteconta"_s, true);
        boundList(f, u"Tipo de Lançamento"_s, &ConfigGr, u"lancamentodefaultr"_s, kEntryKinds);
        tableList(f, u"Nome do Cliente"_s, &ConfigGr, u"ClientedefaultR"_s, u"cliente"_s, u"fantasia"_s, true);
        historyBox(tab, u"Receber"_s, u"historicodefaultr"_s, true);
    }
    {
        QWidget* tab = PageTab(w, u"Comissão"_s);
        QFormLayout* f = PageBox(tab, u" Preencher Lançamento de Comissão Inicialmente com ... "_s);
        tableList(f, u"Centro de Custo Principal"_s, &ConfigGr, u"comissaoprincipal"_s, u"ccustop"_s, u"Descricao"_s, true);
        tableList(f, u"Centro de Custo Secundário"_s, &ConfigGr, u"comissaosecundario"_s, u"ccustos"_s, u"Descricao"_s, true);
        tableList(f, u"Forma de Pagamento"_s, &ConfigGr, u"comissaoforma"_s, u"formapag"_s, u"Descricao"_s, true);
        tableList(f, u"Conta de Saque"_s, &ConfigGr, u"comissaoconta"_s, u"conta"_s, u"clienteconta"_s, true);
        boundList(f, u"Tipo de Lançamento"_s, &ConfigGr, u"comissaolancamento"_s, kEntryKinds);
        // With false, a stored text that is neither marker ticks no button on this tab, while
        // Pagar and Receber tick the one beside the edit.
        historyBox(tab, u"Comissao"_s, u"historicodefaultc"_s, false);
    }
    // Connected after the three tabs exist, because a QTabWidget already emits currentChanged when
    // its first tab is added. The widget is looked up by the page's object name plus "Abas"; if
    // that name changes, the lookup gives null and tab changes no longer fill the lists.
    if (auto* tabs = w->findChild<QTabWidget*>(w->objectName() + u"Abas"_s))
        connect(tabs, &QTabWidget::currentChanged, this, ui::guarded([this] { PgFinanceiro1Change(); }));

    // Relatórios: the salesperson statement.
    {
        QWidget* r = page(u"PgRelatorios"_s);
        QFormLayout* method = PageForm(PageTab(r, u"Método de Calculo"_s));
        boundList(method, u"Forma de Cálculo Percentual de Lucro"_s, &ConfigGr, u"metodocalculopercentual"_s,
                  {u"Aritimética"_s, u"Ponderada"_s});
        QWidget* tab = PageTab(r, u"Baixa Automática em Extrato por Vendedor"_s);
        QFormLayout* f = PageForm(tab);
        // From here on the lists take the declared default of `later`; only the three entry tabs
        // above ask for the deferred filling explicitly.
        tableList(f, u"Conta Depósito para os recebimentos pendentes"_s, &ConfigGr, u"extratocontadeposito"_s, u"conta"_s,
                  u"clienteconta"_s);
        tableList(f, u"Conta de Saque para os Pagamentos Pendentes"_s, &ConfigGr, u"extratocontasaque"_s, u"conta"_s,
                  u"clienteconta"_s);
        tableList(f, u"Empresa Padrão"_s, &ConfigGr, u"extratoempresa"_s, u"empresa"_s, u"Descricao"_s);
        QFormLayout* debt = PageBox(tab, u" Lançamento do Saldo Devedor do Funcionário "_s);
        // "Centro de Resultado" and "Plano de Contas" are read from the same two tables, ccustop
        // and ccustos, that the entry tabs label as principal and secondary cost centres.
        tableList(debt, u"Centro de Resultado"_s, &ConfigGr, u"extratocustoprincipal"_s, u"ccustop"_s, u"Descricao"_s);
        tableList(debt, u"Plano de Contas"_s, &ConfigGr, u"extratocustosecundario"_s, u"ccustos"_s, u"Descricao"_s);
        QFormLayout* adjust =
            PageBox(tab, u" Lançamento do Ajuste em Contas a Pagar do Saldo que o Funcionário tem que receber "_s);
        tableList(adjust, u"Centro de Resultado"_s, &ConfigGr, u"ajustecustoprincipal"_s, u"ccustop"_s, u"Descricao"_s);
        tableList(adjust, u"Plano de Contas"_s, &ConfigGr, u"ajustecustosecundario"_s, u"ccustos"_s, u"Descricao"_s);
        tableList(adjust, u"Forma de Pagamento"_s, &ConfigGr, u"ajusteformapagamento"_s, u"formapag"_s, u"descricao"_s);
        tableList(adjust, u"Conta Saque"_s, &ConfigGr, u"ajustecontacorrente"_s, u"conta"_s, u"clienteconta"_s);
    }
    // Cobrança: the sender of the collection letters.
    {
        QFormLayout* f = PageForm(page(u"PgCobranca"_s));
        const std::pair<const char*, const char*> sender[] = {
            {"Endereço Remetente", "CobEndereco"},
            {"Cidade e Estado - Remetente", "CobCidadeEstado"},
            {"Cep Remetente", "CobCep"},
            {"Encargos", "CobEncargos"},
            {"Telefone e Nome Contato - Remetente", "cobtelefone"},
            {"Email - Remetente", "cobemail"},
            {"Mensagem Especial para Corpo das Cartas de Cobrança", "CobMensagemCarta"}};
        // The labels contain accented letters and are decoded as UTF-8; the column names are plain
        // ASCII, for which Latin-1 is enough.
        for (const auto& [label, column] : sender)
            boundEdit(f, QString::fromUtf8(label), &ConfigGr, QLatin1String(column));
    }
    // Cartão Fidelidade: how purchases become points.
    {
        QFormLayout* f = PageForm(PageTab(page(u"PgCartaoFidelidade"_s), u"Parâmetros de Funcionamento"_s));
        tableList(f, u"Forma de Pagamento do Cartão Fidelidade"_s, &ConfigGr, u"formapagfidelidade"_s, u"formapag"_s,
                  u"descricao"_s);
        tableList(f, u"Forma de Pagamento do Bônus de Pontuação"_s, &ConfigGr, u"formapagbonusfidelidade"_s, u"formapag"_s,
                  u"descricao"_s);
        boundEdit(f,
                  u"Fator de Conversão das Compras em Pontos: a compra credita ao cliente o Total x Fator "
                  u"(vazio vale 1)"_s,
                  &ConfigGr, u"conversaofidelidade"_s);
        boundEdit(f,
                  u"Dias antes do Vencimento: compras feitas nesses últimos dias entram na fatura do mês seguinte"_s,
                  &ConfigGr, u"diascontarfidelidade"_s);
    }
}

// Brings the history buttons in line with the network row, then fills the deferred lists if they
// are still empty. It runs at every tab change, and since setChecked does not emit clicked,
// ticking here never writes the column.
void TConfiguracaoGlobal::PgFinanceiro1Change()
{
    for (const History& h : std::as_const(histories_)) {
        const QString value = networkValue(h.column);
        // The text button is ticked first as the fallback, and a marker found below takes the tick
        // away again. "PRINCIPAL" ends on the first button, while "Compra mensal" or an empty
        // value stays on the text button.
        if (h.textFirst)
            h.text->setChecked(true);
        // The comparison is case-sensitive: "Principal" counts as free text.
        if (value == u"PRINCIPAL"_s)
            h.principal->setChecked(true);
        else if (value == u"SECUNDARIO"_s)
            h.secondary->setChecked(true);
    }
    // The financial lists are filled once per opening.
    const auto first = std::find_if(tableLists_.cbegin(), tableLists_.cend(), [](const TableList& l) { return l.later; });
    // The first deferred list stands for all of them, as they are filled together; a count of 0
    // means not filled yet. If its reading brings no values, the next tab change reads the tables
    // again. The end test must come first, before the iterator is followed.
    if (first != tableLists_.cend() && first->box->count() == 0)
        fillTableLists(true);
}

} // namespace admin::internal
