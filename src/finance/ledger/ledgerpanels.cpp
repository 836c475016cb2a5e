// The operation panels of the ledger screen: multiple write-off, clone and
// history marking, difference entry, distribution and apportionment,
// commissions and cheques, with the double click that marks rows and the
// moves to and from lost funds. Each panel opens centred over the list,
// which it disables while it is open, and asks its questions before the
// operation writes.
#include "finance/ledger/cprcontas.h"
#include "shell/components/popuppanel.h"
#include "finance/ledger/operationpanel.h"
#include "finance/ledger/panelhelpers.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/screenkeys.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/dialogs/f3sql.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QStringListModel>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace finance::internal {

using namespace Qt::StringLiterals;
namespace ledger = data::ledger;

namespace {

// The nickname comes from the hub's settings and goes straight in front of a message. The texts
// joined to it therefore start with their own comma, as in ", Deseja...": a new text without one
// would run into the name.
QString panelNickname(shell::HubContext& hub)
{
    return shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario);
}

// Rounds to the money decimals of the installation. CalculaRestante compares amounts by this text
// and not by their doubles, so two sums that differ only below the shown decimals count as equal;
// a change of format here also changes when a distribution may be executed.
QString panelMoney(double value)
{
    return shell::FormatNumberText(value, shell::MoneyDecimals());
}

// A caption and its field, as one cell of a panel's form.
QWidget* panelField(QWidget* parent, const QString& name, const QString& caption, QWidget* field)
{
    // The caption label gets the field's name with "Caption" added, so "NCheque" is captioned by
    // "NChequeCaption". Both names must stay unique in the panel, since controls are found by
    // name.
    return ui::captioned(parent, name + u"Caption"_s, caption, field).panel;
}

// The multiple write-off's form, over its request (the party's and the
// account's captions follow the mode).
const std::vector<PanelLine<WriteOffRequest>>& writeOffLines()
{
    using R = WriteOffRequest;
    using enum PanelControl;
    // The table is built once, on the first call, and serves both ways: panelForm makes the
    // controls from it and readPanel copies them back through the member pointers. The object
    // names in it are the ones the handlers look up with box, field and tick, so a renamed control
    // has to be renamed there too. The mode has no line here; SigaMultiBaixaClick puts it into the
    // request before the panel is read.
    static const std::vector<PanelLine<R>> lines = {
        {u"LbMultiDocumento", u" Número do Documento", u"MultiDocumento", Edit, {.text = &R::documento}},
        {u"LbInicioMulti", u" Vencimento Começo", u"InicioMultiVencimento", Date, {.text = &R::vencimentoInicio}},
        {u"LbFimMulti", u" Vencimento Fim", u"FimMultiVencimento", Date, {.text = &R::vencimentoFim}},
        {u"LbMultiCliente", u" Nome Cliente", u"DbMultiCliente", TypedBox, {.text = &R::cliente}},
        {u"LbMultiFormaPagamento", u" Forma de Pagamento", u"MultiFormaPagamento", Box, {.text = &R::formaPagamento}},
        {u"LbMultiAtividade", u" Atividade do Cliente", u"MultiAtividade", Box, {.text = &R::atividade}},
        {u"LbMultiEmpresa", u" Empresa:", u"MultiEmpresa", Box, {.text = &R::empresa}},
        {u"LbMultiPagamento", u" Data do Pagamento", u"MultiPagamento", Date, {.text = &R::pagamento}},
        {u"LbMultiConta", u" Conta Corrente", u"MultiConta", Box, {.text = &R::conta}},
        {u"LbMultiTipo", u" Tipo de Lançamento", u"MultiTipo", Box, {.text = &R::tipoLancamento}},
        {u"LbMultiForma", u" Forma de Pagamento", u"MultiForma", Box, {.text = &R::forma}},
        {nullptr, u"Conciliado", u"CkBaixaConciliada", Tick, {.ticked = &R::conciliado}},
    };
    return lines;
}

// A commission of the row's document: its form over the commission row
// (the percentage, its base and the value stand after the seller).
const std::vector<PanelLine<LedgerEntry>>& commissionLines()
{
    using R = LedgerEntry;
    using enum PanelControl;
    // The order of these lines matters: buildCommissionPanel inserts the percentage, the base and
    // the value at form rows 5 to 7, right after the seller, which is row 4 counting from 0. A
    // line added above the seller would shift that. The company, the reconciled flag and the value
    // have no line and are given by SigaComissaoClick in the row it starts from.
    static const std::vector<PanelLine<R>> lines = {
        {u"LbDocumentoAssociado", u"Documento Associado", u"DBEdit8", Edit, {.text = &R::documento}},
        {u"LbDtDocumento", u"Data Documento", u"DtDocumento", Date, {.date = &R::emissao}},
        {u"LbDtVencimento", u"Data Vencimento", u"DtVencimento", Date, {.date = &R::vencimento}},
        {u"LbDtPagamento", u"Data Pagamento", u"DtPagamento", Date, {.date = &R::pagamento}},
        {u"LbVendedor", u"Nome do Vendedor", u"CbVendedor", TypedBox, {.text = &R::cliente, .trimmed = true}},
        {u"LbDblPrincipal", u"Centro de Resultado", u"DblPrincipal", TypedBox, {.text = &R::custoPrincipal, .trimmed = true}},
        {u"LbDblSecundario", u"Plano de Contas", u"DblSecundario", TypedBox, {.text = &R::custoSecundario, .trimmed = true}},
        {u"LbDblForma", u"Forma Pagamento", u"DblForma", TypedBox, {.text = &R::formaPagamento, .trimmed = true}},
        {u"LbDBLancamento", u"Tipo Lançamento", u"DBLancamento", Box, {.text = &R::tipoLancamento}},
        {u"LbDBlConta", u"Conta de Saque", u"DBlConta", TypedBox, {.text = &R::clienteConta, .trimmed = true}},
        {u"LbDBEdit3", u"Número do Cheque", u"DBEdit3", Edit, {.text = &R::numeroDocumento}},
        {u"LbDBMemo1", u"Histórico", u"DBMemo1", Edit, {.text = &R::historico}},
    };
    return lines;
}

// The cheque paying the marked rows: its form over the cheque's request
// (the total stands above it).
const std::vector<PanelLine<ChequeRequest>>& chequeLines()
{
    using R = ChequeRequest;
    using enum PanelControl;
    // The last tick has no member behind it, so readPanel brings nothing back for it;
    // SigaChequeClick asks the control itself whether to print. The total is not part of the
    // request either: it is worked out from chequeRows_.
    static const std::vector<PanelLine<R>> lines = {
        {u"LbChequeFornecedor", u"Fornecedor / Funcionário:", u"ChequeFornecedor", TypedBox, {.text = &R::fornecedor}},
        {u"LbChequeCartao", u"N.Cheque / Cartão :", u"ChequeCartao", Edit, {.text = &R::numero, .trimmed = true}},
        {u"LbChequeDataPagamento", u"Data do Pagamento :", u"ChequeDataPagamento", Date, {.date = &R::pagamento}},
        {u"LbChequeCustoPrincipal", u"Centro de Resultado :", u"ChequeCustoPrincipal", TypedBox, {.text = &R::principal}},
        {u"LbChequeCustoSecundario", u"Plano de Contas :", u"ChequeCustoSecundario", TypedBox, {.text = &R::secundario}},
        {u"LbChequeFormaPagamento", u"Forma de Pagamento :", u"ChequeFormaPagamento", TypedBox, {.text = &R::forma}},
        {u"LbChequeConta", u"Conta Corrente :", u"ChequeConta", TypedBox, {.text = &R::conta}},
        {u"LbEmpresaCheque", u"Empresa :", u"EmpresaChequeCb", Box, {.text = &R::empresa}},
        {nullptr, u"Pagamento Conciliado", u"ChequeConciliado", Tick, {.ticked = &R::conciliado}},
        {nullptr, u"Imprima Cheque", u"ImprimaCheque", Tick},
    };
    return lines;
}

} // namespace

// ------------------------------------------------------------ the frame of the panels

LedgerOperations TCprContas::ops() const { return LedgerOperations(hub_, dm_->today()); }

// These three find a control by its object name and its type together, and give null when no child
// has both. The handlers use the result mostly without a test, so the names in the builders and in
// the handlers have to be kept the same.
QLineEdit* TCprContas::field(const QString& name) const { return findChild<QLineEdit*>(name); }
QComboBox* TCprContas::box(const QString& name) const { return findChild<QComboBox*>(name); }
QCheckBox* TCprContas::tick(const QString& name) const { return findChild<QCheckBox*>(name); }

// Ends a handler with a red message: shows it, puts the focus where the user should correct, and
// leaves through quietAbort. Callers write no return after it and count on not coming back, so
// whatever must be undone has to be undone before the call. With `plain` the text stands alone;
// otherwise the nickname goes in front and the text should begin with a comma.
void TCprContas::refuse(const QString& text, QWidget* focus, bool plain)
{
    ui::ShowMessageBox(plain ? text : panelNickname(hub_) + text, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    if (focus)
        focus->setFocus();
    ui::quietAbort();
}

// Takes the row from the open dataset and not from the database, so values typed and not yet saved
// are included. SigaDiferencaClick depends on that for the payment it books. The text and date
// helpers take UTF-16 literals to keep the field list short.
LedgerEntry TCprContas::currentRow() const
{
    const db::Query& q = dm_->RecPag;
    auto t = [&q](const char16_t* f) { return q.textOf(QString::fromUtf16(f)); };
    auto d = [&q](const char16_t* f) { return q.fieldByName(QString::fromUtf16(f)).asDate(); };
    // Designated initialisers must follow the order in which LedgerEntry declares its members; a
    // field moved in the struct has to be moved here as well or this no longer compiles.
    return {.recno = t(u"Recno"), .empresa = t(u"Empresa"), .cliente = t(u"Cliente"), .documento = t(u"Documento"),
            .tipo = t(u"Tipo"), .custoSecundario = t(u"CustoSecundario"), .custoPrincipal = t(u"CustoPrincipal"),
            .historico = t(u"Historico"), .formaPagamento = t(u"FormaPagamento"), .clienteConta = t(u"ClienteConta"),
            .tipoLancamento = t(u"TipoLancamento"), .numeroDocumento = t(u"NumeroDocumento"), .conciliado = t(u"Conciliado"),
            .emissao = d(u"DataDocumento"), .vencimento = d(u"DataVencimento"), .pagamento = d(u"DataPagamento"),
            .valorPrevisto = q.numberOf(u"ValorPrevisto"_s), .valorReal = q.numberOf(u"ValorReal"_s)};
}

// Opens one panel at a time and locks the list behind it. SaidaObjetos is the counterpart that
// undoes each of these steps, so a lock added here needs its release there. Calling it again for
// the panel already open is allowed: newCommissionRow does so for the next seller, and only the
// focus and the saved position are renewed.
void TCprContas::showPanel(QFrame* panel, QWidget* focus)
{
    if (openPanel_ && openPanel_ != panel)
        openPanel_->hide();
    openPanel_ = panel;
    // The position is kept as the dataset's own record number, which counts from 1. SaidaObjetos
    // goes back to it when the panel closes.
    posicaoSalva_ = dm_->RecPag.recNo();
    grid_->setEnabled(false);
    // The qualified call takes QWidget's own setEnabled, whatever the class of verbs_ may declare
    // under the same name. SaidaObjetos enables it again in the same way.
    verbs_->QWidget::setEnabled(false);
    dm_->screen.listEnabled = false;
    shell::showCentred(this, panel, focus);
}

// The common way out of the panels. With `byUser` set (the Esc buttons) it may ask first and stay
// open; after a finished operation it is called without it and asks nothing. The questions and the
// veto come before anything is changed, so an answer of no leaves the panel exactly as it was.
// Without an open panel it does nothing, so a second call is harmless.
void TCprContas::SaidaObjetos(bool byUser)
{
    QFrame* panel = openPanel_;
    if (!panel)
        return;
    if (byUser && panel == distribuir_) {
        // Whether this is an apportionment or a distribution is kept nowhere but in the title
        // text, which openDistribution sets. ExecutaDistribuicaoClick tests the same first word,
        // so rewording the title means changing both tests.
        const bool rateio = distribuirTitulo_->text().startsWith(u"Ratiar"_s);
        if (!shell::askYes(rateio ? u", Deseja Abandonar o Rateio ?"_s : u", Deseja Abandonar a Distribuição de Valores ?"_s))
            return;
    }
    // A side panel can bring two hooks of its own. `leave` is asked only when the user closes the
    // panel and can keep it open; `closed` runs on either way out, once the closing is decided.
    if (const auto side = sidePanels_.find(panel); side != sidePanels_.end()) {
        if (byUser && side->second.leave && !side->second.leave())
            return;
        if (side->second.closed)
            side->second.closed();
    }
    if (byUser && panel == diferenca_)
        ui::ShowMessageBox(u"O Lançamento da Diferença foi abortado, o evento não foi realizado, Verifique !!!"_s, u"Atenção"_s,
                           u"OK"_s, 0, ui::clYellow);
    // The parts are working rows in the hub's Tmp connection and have no use after the panel. A
    // part still being typed is cancelled first, then the dataset is closed and the grid's model
    // reloaded, and last the table is emptied. openDistribution empties it again before use, so
    // rows left behind by a program that ended midway do not count.
    if (panel == distribuir_) {
        if (dm_->ArqDistr.state() != db::DatasetState::Browse)
            dm_->ArqDistr.cancel();
        dm_->ArqDistr.close();
        partes_->reload();
        db::Query q(&hub_.Tmp);
        q.exec(u"delete from arqdistr"_s);
    }
    // The test for an empty list also protects the delete below: without any recno the statement
    // would end in "in ()", which SQL does not accept. Both cheque panels are named because the
    // printing panel can follow the request panel.
    if ((panel == cheque_ || panel == emitirCheque_) && !chequeAddedMarks_.isEmpty()) {
        // The marks a single cheque added for its copy go with its panel.
        QStringList quoted;
        // The exchange empties the member while the loop runs over the old list, so closing a
        // cheque panel again does not delete marks that somebody has set in the meantime.
        for (const QString& r : std::exchange(chequeAddedMarks_, {}))
            quoted << db::quote(r);
        db::Query q(&hub_.Tmp);
        q.exec(u"delete from marca where marca in ("_s + quoted.join(u',') + u')');
    }
    panel->hide();
    openPanel_ = nullptr;
    grid_->setEnabled(true);
    verbs_->QWidget::setEnabled(true);
    dm_->screen.listEnabled = true;
    // The old position is restored only if it still exists and no edit is pending. With row 40
    // saved and 38 rows left, the cursor stays where the reload put it. The dataset counts from 1
    // and the model from 0, so record 40 is model row 39.
    if (posicaoSalva_ > 0 && posicaoSalva_ <= dm_->RecPag.recordCount() && dm_->RecPag.state() == db::DatasetState::Browse) {
        dm_->RecPag.moveTo(posicaoSalva_);
        grid_->setCurrentIndex(model_->index(posicaoSalva_ - 1, 0));
    }
    grid_->setFocus();
}

// Fills the choice lists of the operation panels. It finds the boxes by name, so it can run only
// after the panels are built; buildPanels calls it last. The party list of the write-off is
// missing here because it depends on the mode: BaixaMultiplaClick fills it at each opening.
void TCprContas::fillLists()
{
    db::Connection& rede = hub_.ZivaraRede;
    for (const char16_t* name : {u"MultiFormaPagamento", u"MultiForma", u"ChequeFormaPagamento", u"DblForma"})
        fillBox(box(QString::fromUtf16(name)), rede, u"select descricao from formapag order by descricao"_s);
    for (const char16_t* name : {u"MultiConta", u"ChequeConta", u"DistribuirConta"})
        fillBox(box(QString::fromUtf16(name)), rede, u"select distinct clienteconta from conta order by clienteconta"_s);
    fillBox(box(u"DBlConta"_s), rede, u"select clienteconta from conta where tipo='C' order by clienteconta"_s);
    // The companies come from the Tmp connection, unlike the other lists here, which are read over
    // the ZivaraRede connection. The grid look-ups name the same database for EmpresaV.
    for (const char16_t* name : {u"MultiEmpresa", u"EmpresaChequeCb"})
        fillBox(box(QString::fromUtf16(name)), hub_.Tmp, u"select descricao from empresav order by descricao"_s);
    fillBox(box(u"MultiAtividade"_s), rede, u"select atividade from atividad order by atividade"_s);
    for (const char16_t* name : {u"ChequeCustoPrincipal", u"DblPrincipal", u"DfPrincipal"})
        fillBox(box(QString::fromUtf16(name)), rede,
                u"select descricao from ccustop where tipox='D' or tipox='A' order by descricao"_s);
    for (const char16_t* name : {u"ChequeCustoSecundario", u"DblSecundario", u"DfSecundario"})
        fillBox(box(QString::fromUtf16(name)), rede,
                u"select descricao from ccustos where tipox='D' or tipox='A' order by descricao"_s);
    fillBox(box(u"CbVendedor"_s), rede, u"select distinct nome from vendedor order by nome"_s);
    // A cheque can go to a supplier or to an employee, so this one box gets two lists: the
    // suppliers first, then the staff appended below. The order of the two steps decides the order
    // the user sees.
    QComboBox* fornecedor = box(u"ChequeFornecedor"_s);
    fillBox(fornecedor, rede, u"select fantasia from fornec order by fantasia"_s);
    // Takes the staff whose demissao is null or empty, since both forms stand for a blank date in
    // this column. If the query fails the box simply keeps the suppliers alone.
    db::Query staff(&rede);
    if (staff.open(u"select nome from vendedor where demissao is null or demissao='' order by nome"_s))
        for (staff.first(); !staff.eof(); staff.next())
            fornecedor->addItem(staff.field(0).asString());
}

// Builds the panels once and leaves them hidden. The builders return their frame except for the
// cheques, where buildChequePanels sets cheque_ and emitirCheque_ itself because it makes two. A
// new panel has to be added to the loop below as well, or it would show without frame and at once.
void TCprContas::buildPanels()
{
    baixa_ = buildWriteOffPanel();
    clonar_ = buildClonePanel();
    diferenca_ = buildDifferencePanel();
    distribuir_ = buildDistributionPanel();
    comissao_ = buildCommissionPanel();
    buildChequePanels();
    imprimir_ = buildPrintPanel();
    for (QFrame* p : {baixa_, clonar_, diferenca_, distribuir_, comissao_, cheque_, emitirCheque_, imprimir_}) {
        p->setFrameShape(QFrame::Box);
        p->setAutoFillBackground(true);
        p->hide();
    }
    // Comes after the loop and the builders because the boxes it fills are children that must
    // already exist.
    fillLists();
}

// ------------------------------------------------------------ look-ups of the grid

bool TCprContas::partyKey(int key)
{
    // Answers whether the key was taken. The party title of the mode decides what a key opens in
    // the party column. Fornec: F3 suppliers, F4 staff, F5 Indica. Cliente: F3 customers, F4
    // staff, F5 resellers. Vendedor: F3 staff, F4 resellers. In the company column only F3 does
    // something. Other keys and columns give false, so the caller can treat them normally.
    db::Query& q = dm_->RecPag;
    // No look-up in the history, without a mode or while a panel is open: the result would be
    // written into a row that the user is not working on.
    if (!mode_ || history_ || openPanel_ || !q.isOpen())
        return false;
    const QString field = model_->fieldName(grid_->currentIndex().column());
    const bool party = field.compare(u"Cliente"_s, Qt::CaseInsensitive) == 0;
    const bool company = field.compare(u"Empresa"_s, Qt::CaseInsensitive) == 0;
    if (!party && !company)
        return false;
    // With an empty list and no right to include there is no row that could take a choice. The key
    // still counts as taken, so nothing else happens with it.
    if (q.isEmpty() && !verbs_->isOffered(u"Incluir"_s))
        return true;
    const QString title = mode_->partyTitle.toString();
    const bool payables = title.startsWith(u"Fornec"_s);
    const bool receivables = title.startsWith(u"Cliente"_s);
    const bool staff = title.startsWith(u"Vendedor"_s);
    const shell::FieldTarget cliente{&q, u"Cliente"_s};
    // Shared by the look-ups of both columns. Afterwards the current grid row and the fields
    // around it are refreshed, because the choice is written into the dataset and not through the
    // grid.
    auto lookup = [&](const QString& table, const QString& database, const QString& c1, const QString& c2, const QString& c3,
                      const QString& caption, int w1, int w2, int w3, int width, const shell::FieldTarget& target,
                      const QString& result, const QString& where) {
        lookupInto(q, target.name, table, database, {c1, c2, c3}, {w1, w2, w3}, caption, width, result, where);
        model_->refreshCurrent();
        showRow();
    };
    // The staff offered are those without a dismissal date who belong to the company of the
    // current row. A row whose company is still blank therefore lists only staff with a blank
    // company. The resellers below are not narrowed by company.
    auto staffOf = [&] {
        lookup(u"Vendedor"_s, u"ZivaraRede"_s, u"Nome"_s, u"Tipo"_s, QString(), u"Relação de Funcionários"_s, 75, 25, 0, 300,
               cliente, u"Nome"_s,
               u" where (Demissao='' or Demissao is null) and (empresa="_s + db::quote(q.textOf(u"Empresa"_s)) + u")"_s);
    };
    auto resellers = [&] {
        lookup(u"Revenda"_s, u"ZivaraRede"_s, u"Fantasia"_s, u"RazaoSocial"_s, u"Estado"_s, u"Relação de Revendedor"_s, 40, 45,
               15, 500, cliente, u"Fantasia"_s, u" where Demissao='' or Demissao is null"_s);
    };
    if (company) {
        if (key != Qt::Key_F3)
            return false;
        lookup(u"EmpresaV"_s, u"Tmp"_s, u"Descricao"_s, QString(), QString(), u"Empresas do Grupo"_s, 110, 0, 0, 250,
               {&q, u"Empresa"_s}, u"Descricao"_s, QString());
        return true;
    }
    if (key == Qt::Key_F3 && payables) {
        // Asked before the look-up, because lookupInto changes the state of a browsing dataset.
        // Only a row being inserted gets its company filled in; an existing one keeps what it has.
        const bool inserting = q.state() == db::DatasetState::Insert;
        lookup(u"Fornec"_s, u"ZivaraRede"_s, u"Fantasia"_s, u"Empresa"_s, QString(), u"Relação de Fornecedores"_s, 80, 20, 0, 350,
               cliente, u"Fantasia"_s, QString());
        // The supplier's company is a suggestion for a blank field and never replaces one already
        // typed. The supplier is read again by the name just chosen; when it is not found the
        // company stays blank.
        if (inserting && q.textOf(u"Empresa"_s).trimmed().isEmpty()) {
            db::Query f(&hub_.ZivaraRede);
            if (f.open(u"select fantasia,empresa from Fornec where Fantasia="_s + db::quote(q.textOf(u"Cliente"_s))) && !f.isEmpty())
                q.fieldByName(u"Empresa"_s).setAsString(f.textOf(u"empresa"_s));
            model_->refreshCurrent();
        }
        return true;
    }
    if (key == Qt::Key_F3 && receivables) {
        // Remembers whether the edit is opened here or was already open. It decides further down
        // if leaving without a choice may cancel: an edit the user had begun must not be thrown
        // away.
        const bool browsing = q.state() == db::DatasetState::Browse;
        if (browsing)
            q.edit();
        // The customer account hands its choice back through this setting. It is blanked first,
        // since a name left from an earlier visit would otherwise be taken as chosen now.
        shell::cfg::setText(hub_.settings, shell::cfg::VidaCliente, QString());
        // The customer account; in a program without it, the customer list.
        const QStringList args{q.textOf(u"Cliente"_s), q.textOf(u"Empresa"_s), QString(), QString(), QString(), u"NAO"_s};
        if (!shell::Screens::openIfPublished(hub_, finance::screens::VidaMostrar, args, this)) {
            lookup(u"Cliente"_s, u"ZivaraRede"_s, u"Fantasia"_s, u"Empresa"_s, QString(), u"Relação de Clientes"_s, 80, 20, 0, 350,
                   cliente, u"Fantasia"_s, QString());
            return true;
        }
        const QString chosen = shell::cfg::text(hub_.settings, shell::cfg::VidaCliente).trimmed();
        // No customer chosen: what the account settled shows in the list.
        if (chosen.isEmpty() && browsing) {
            // Reached only when the edit was opened by this key, so cancelling loses nothing
            // typed. The list is then read again, because the account screen may have changed rows
            // in the database meanwhile.
            q.cancel();
            reloadKeepingRow();
            return true;
        }
        if (!chosen.isEmpty()) {
            q.fieldByName(u"Cliente"_s).setAsString(chosen);
            // For a new row the customer's company is taken over even if one is already there,
            // unless the customer's own is blank. So a row with company A and a customer of
            // company B ends with B. The supplier branch above differs: it fills a blank company
            // only.
            if (q.state() == db::DatasetState::Insert) {
                db::Query c(&hub_.ZivaraRede);
                if (c.open(u"select empresa from cliente where fantasia="_s + db::quote(chosen)) && !c.isEmpty()
                    && !c.field(0).asString().trimmed().isEmpty())
                    q.fieldByName(u"Empresa"_s).setAsString(c.field(0).asString());
            }
        }
        model_->refreshCurrent();
        showRow();
        return true;
    }
    // Staff and resellers are reached by different keys depending on the mode, which is why these
    // two tests combine key and title instead of testing the key alone.
    if ((key == Qt::Key_F4 && (payables || receivables)) || (key == Qt::Key_F3 && staff)) {
        staffOf();
        return true;
    }
    if ((key == Qt::Key_F5 && receivables) || (key == Qt::Key_F4 && staff)) {
        resellers();
        return true;
    }
    if (key == Qt::Key_F5 && payables) {
        lookup(u"Indica"_s, u"ZivaraRede"_s, u"Indicacao"_s, u"ContaDeposito"_s, u"Comissao"_s, u"Relação de Indicadores"_s, 40,
               40, 20, 400, cliente, u"Indicacao"_s, QString());
        return true;
    }
    return false;
}

// Opens a look-up whose choice lands in `field` of `dataset`. Used for the ledger row and for the
// parts of a distribution. On return the dataset may be in edit, even if nothing was chosen, and
// it is the caller or a later save that ends it.
void TCprContas::lookupInto(db::Query& dataset, const QString& field, const QString& table, const QString& database,
                            const QStringList& columns, const QList<int>& widths, const QString& caption, int width,
                            const QString& result, const QString& where)
{
    if (dataset.state() == db::DatasetState::Browse)
        dataset.edit();
    // QList::value gives an empty string or 0 past the end of the list, so callers may pass fewer
    // than three columns. A look-up with {"Descricao"} and {110} goes out with widths 110, 0 and 0
    // and two blank column names.
    shell::OpenF3Lookup(hub_, table, database, columns.value(0), columns.value(1), columns.value(2), caption, widths.value(0),
                        widths.value(1), widths.value(2), width, {&dataset, field}, result, where, nullptr, QString(), true);
}

// The look-ups of the parts grid, with the same meaning for titles and keys as partyKey where both
// offer them. It answers false for anything it does not handle, before touching the dataset where
// possible, so that the key keeps its normal effect.
bool TCprContas::partsKey(int key)
{
    db::Query& parts = dm_->ArqDistr;
    const QModelIndex at = partesGrid_->currentIndex();
    if (openPanel_ != distribuir_ || !parts.isOpen() || parts.isEmpty() || !at.isValid())
        return false;
    // The row under the cursor; a part still being typed is the current one.
    if (parts.recNo() != at.row() + 1) {
        // Another part is still being typed. Moving away from it would touch that pending change,
        // so the key is declined instead of moving. In Browse the dataset can follow the grid:
        // grid row 2 is record 3.
        if (parts.state() != db::DatasetState::Browse)
            return false;
        parts.moveTo(at.row() + 1);
    }
    // The field names compare in capitals because that is how buildDistributionPanel names the
    // columns. A column added there in another case would not be found here.
    const QString field = partes_->fieldName(at.column());
    auto look = [&](const QString& target, const QString& table, const QString& database, const QStringList& columns,
                    const QList<int>& widths, const QString& caption, int width, const QString& result,
                    const QString& where = {}) {
        lookupInto(parts, target, table, database, columns, widths, caption, width, result, where);
        partes_->refreshCurrent();
    };
    const QString rede = u"ZivaraRede"_s;
    const QStringList staffColumns{u"Nome"_s, u"Tipo"_s};
    const QString title = mode_ ? mode_->partyTitle.toString() : QString();
    if (field == u"FORMAPAGAMENTO" && key == Qt::Key_F3)
        look(u"FormaPagamento"_s, u"formapag"_s, rede, {u"Descricao"_s}, {110}, u"Formas de Pagamento"_s, 250, u"Descricao"_s);
    else if (field == u"EMPRESA" && key == Qt::Key_F3)
        look(u"Empresa"_s, u"EmpresaV"_s, u"Tmp"_s, {u"Descricao"_s}, {110}, u"Empresas do Grupo"_s, 250, u"Descricao"_s);
    else if (field != u"CLIENTE")
        return false;
    else if (title.startsWith(u"Cliente"_s) && key == Qt::Key_F3)
        look(u"Cliente"_s, u"Cliente"_s, rede, {u"Fantasia"_s, u"Empresa"_s}, {80, 20}, u"Relação de Clientes"_s, 350,
             u"Fantasia"_s);
    else if ((title.startsWith(u"Cliente"_s) && key == Qt::Key_F5) || (title.startsWith(u"Vendedor"_s) && key == Qt::Key_F4))
        // A reseller is named by its Fantasia here as in the list: the table has no Nome.
        look(u"Cliente"_s, u"Revenda"_s, rede, {u"Fantasia"_s, u"RazaoSocial"_s, u"Estado"_s}, {40, 45, 15},
             u"Relação de Revendedor"_s, 500, u"Fantasia"_s, u" where Demissao='' or Demissao is null"_s);
    else if (title.startsWith(u"Fornec"_s) && key == Qt::Key_F3)
        look(u"Cliente"_s, u"Fornec"_s, rede, {u"Fantasia"_s, u"Empresa"_s}, {80, 20}, u"Relação de Fornecedores"_s, 350,
             u"Fantasia"_s);
    else if (title.startsWith(u"Fornec"_s) && key == Qt::Key_F4)
        look(u"Cliente"_s, u"Vendedor"_s, rede, staffColumns, {75, 25}, u"Relação de Funcionários"_s, 300, u"Nome"_s);
    else if (title.startsWith(u"Fornec"_s) && key == Qt::Key_F5)
        look(u"Cliente"_s, u"Indica"_s, rede, {u"Indicacao"_s, u"ContaDeposito"_s, u"Comissao"_s}, {40, 40, 20},
             u"Relação de Indicadores"_s, 400, u"Indicacao"_s);
    else
        return false;
    // After a choice the cursor goes one cell to the right, ready for the next entry, but not past
    // the last column. With eight columns shown, column 0 moves to 1 and column 7 stays at 7.
    partesGrid_->setCurrentIndex(partes_->index(at.row(), std::min(at.column() + 1, partes_->columnCount() - 1)));
    partesGrid_->setFocus();
    return true;
}

// Gives the filter's text fields their suggestions. It can be called again at any time: the
// completer of a field is made once and later calls only replace its words, so new cost centres or
// companies appear without building the filter anew.
void TCprContas::fillFilterLists()
{
    db::Connection& rede = hub_.ZivaraRede;
    const QString staff = u"select nome from vendedor union select fantasia from revenda order by 1"_s;
    // The list pairs a field with the connection its table is on. The two seller fields share one
    // query, a union of staff and resellers; union drops names that stand in both, and "order by
    // 1" sorts the joined result.
    const std::tuple<const char16_t*, db::Connection*, QString> lists[] = {
        {u"EdPrincipal", &rede, u"select descricao from ccustop order by descricao"_s},
        {u"EdSecundario", &rede, u"select descricao from ccustos order by descricao"_s},
        {u"EdForma", &rede, u"select descricao from formapag order by descricao"_s},
        {u"EdEmpresa", &hub_.Tmp, u"select descricao from empresav order by descricao"_s},
        {u"EdConta", &rede, u"select distinct clienteconta from conta order by clienteconta"_s},
        {u"EdAtividadeFiltro", &rede, u"select atividade from atividad order by atividade"_s},
        {u"EdVendedorFiltro", &rede, staff},
        {u"EdVendedorCliente", &rede, staff},
    };
    for (const auto& [name, connection, sql] : lists) {
        QLineEdit* edit = filtro_->field(QString::fromUtf16(name));
        // A filter without this field is skipped rather than treated as an error, so the list
        // above may name fields that are not always there.
        if (!edit)
            continue;
        QStringList items;
        db::Query q(connection);
        if (q.open(sql))
            for (q.first(); !q.eof(); q.next())
                items << q.field(0).asString();
        // Blank descriptions are dropped because an empty suggestion would offer the user nothing.
        items.removeAll(QString());
        if (!edit->completer()) {
            // The completer belongs to the edit and the word model to the completer, so both go
            // away with the field and need no deletion of their own.
            auto* list = new QCompleter(edit);
            list->setCaseSensitivity(Qt::CaseInsensitive);
            list->setMaxVisibleItems(8);
            list->setModel(new QStringListModel(list));
            edit->setCompleter(list);
        }
        // The cast has no check. It holds because the completer of these fields is created just
        // above with a QStringListModel; a completer with another kind of model set elsewhere
        // would make it invalid.
        static_cast<QStringListModel*>(edit->completer()->model())->setStringList(items);
    }
}

// ------------------------------------------------------------ multiple write-off

QFrame* TCprContas::buildWriteOffPanel()
{
    // Builds the tabs of the write-off: the multiple one from the table writeOffLines, and beside
    // it the pages added by buildAutomaticWriteOff. The multiple one must stay the first tab, as
    // BaixaMultiplaClick opens index 0.
    QFrame* p = ui::panel(this, u"PnBaixaMultipla"_s);
    QWidget* multiple = new QWidget(p);
    multiple->setObjectName(u"PgBaixaMultipla"_s);
    QFormLayout* form = panelForm(hub_, this, p, writeOffLines());
    // The box exists only once panelForm has run. Its kinds are fixed by the ledger and not read
    // from a table, which is why it is filled here and not in fillLists.
    QComboBox* tipo = box(u"MultiTipo"_s);
    // The blank first entry lets the user leave the entry type unchosen; without it the box would
    // start on the first kind.
    tipo->addItem(QString());
    for (const QString& kind : ledger::entryKinds())
        tipo->addItem(kind);
    QPushButton* siga = ui::button(p, u"SigaMultiBaixa"_s, u"Siga"_s);
    // Handlers are run through runGuarded because a refusal leaves them halfway by quietAbort,
    // which GravarDistribuirClick catches as an exception. Connected directly, it would run on
    // into Qt's event loop. A new button needs the same wrapping.
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaMultiBaixaClick(); }); });
    QPushButton* esc = ui::button(p, u"SaidaMultiBaixa"_s, u"Esc"_s);
    connect(esc, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SaidaObjetos(true); }); });
    using namespace ui::layout;
    Column{ui::label(p, u"LbBaixaTitulo"_s, u"Baixa Múltipla"_s), form, Row{Stretch{}, siga, esc}}.attachTo(multiple);
    // The write-off of a bank's return file and its report stand beside it.
    auto* pages = new QTabWidget(p);
    pages->setObjectName(u"PgBaixa"_s);
    pages->addTab(multiple, u"Baixa Múltipla"_s);
    buildAutomaticWriteOff(pages);
    Column{pages}.attachTo(p);
    return p;
}

// Prepares the write-off for the present mode and opens it. Of the inputs, only the reconciled
// tick is reset here; dates, boxes and the party stay as the user last left them, which helps when
// several write-offs follow one another.
void TCprContas::BaixaMultiplaClick()
{
    if (!mode_)
        return;
    // Saves the row under the cursor first, since the write-off works on the rows in the database
    // and would not see a change still pending in the list.
    saveRow();
    tick(u"CkBaixaConciliada"_s)->setChecked(false);
    const QString code = mode_->code.toString();
    findChild<QLabel*>(u"LbMultiCliente"_s)->setText(code == ledger::Payable ? u" Nome Fornecededor"_s
                                                     : code == ledger::CommissionOwed ? u" Nome Vendedor"_s
                                                                                      : u" Nome Cliente"_s);
    findChild<QLabel*>(u"LbMultiConta"_s)->setText(code == ledger::Receivable ? u" Conta Depósito"_s : u" Conta Saque"_s);
    const bool activity = code == ledger::Receivable;
    // The client's activity is a filter for receivables only, so the box and its caption are
    // hidden together in the other modes. The company pair below follows the setting for several
    // companies in the same way.
    box(u"MultiAtividade"_s)->setVisible(activity);
    findChild<QLabel*>(u"LbMultiAtividade"_s)->setVisible(activity);
    const bool companies = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa);
    box(u"MultiEmpresa"_s)->setVisible(companies);
    findChild<QLabel*>(u"LbMultiEmpresa"_s)->setVisible(companies);
    // The party list of the mode, on first use.
    QComboBox* party = box(u"DbMultiCliente"_s);
    // The party list is filled again at each opening because the mode may have changed since. The
    // text is kept aside and put back, so a name from the last time survives the refill. The
    // customer list is cut at 5000 names and the seller list at 500, to keep the box quick to
    // open.
    const QString typed = party->currentText();
    fillBox(party, hub_.ZivaraRede,
            code == ledger::Payable          ? u"select fantasia from fornec order by fantasia"_s
            : code == ledger::CommissionOwed ? u"select nome from vendedor order by nome limit 0,500"_s
                                             : u"select fantasia from cliente order by fantasia limit 0,5000"_s);
    party->setCurrentText(typed);
    findChild<QTabWidget*>(u"PgBaixa"_s)->setCurrentIndex(0);
    showPanel(baixa_, field(u"InicioMultiVencimento"_s));
}

// Checks the dates, runs the write-off and reports. A refusal leaves the panel open with the focus
// on the field at fault; every later outcome closes it first. The list is read again only when at
// least one row was settled, as otherwise nothing in it has changed.
void TCprContas::SigaMultiBaixaClick()
{
    auto text = [this](const char16_t* name) { return field(QString::fromUtf16(name))->text(); };
    // A typed date that cannot be read gets the hub's date message.
    for (const auto& [name, label] : {std::pair{u"InicioMultiVencimento", u"a data do Vencimento"},
                                      {u"FimMultiVencimento", u"a data do Vencimento"}, {u"MultiPagamento", u"a data do Pagamento"}}) {
        const QString t = text(name);
        // A date is checked here only when its first two characters read as a number other than 0.
        // "31/02/2024" goes to the validator, while "00/00/0000" passes on and is left to the
        // operation to accept or refuse.
        if (shell::ParseIntegerText(t.left(2)) != 0)
            shell::ValidateDateText(t, QString::fromUtf16(label), field(QString::fromUtf16(name)));
    }
    const WriteOffResult result
        = ops().multipleWriteOff(readPanel(baixa_, writeOffLines(), WriteOffRequest{.mode = mode_->code.toString()}));
    // This test stands before the panel is closed, because refuse leaves the handler and the user
    // needs the panel to correct the field named by the operation.
    if (result.refusal) {
        QWidget* focus = findChild<QWidget*>(result.refusal->field);
        refuse(result.refusal->text, focus);
    }
    SaidaObjetos();
    const QString nickname = panelNickname(hub_);
    if (!result.written) {
        ui::ShowMessageBox(data::moduleOf(hub_).lastWriteError, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    // No match is not a failed write: the operation ran and found no row. It still ends in
    // quietAbort, so the reload below is passed over.
    if (result.count == 0) {
        ui::ShowMessageBox(u"Infelizmente nenhum Lançamento atendeu aos seus Parametros "_s + nickname + u", Tente outra vez !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    ui::ShowMessageBox(u"Foram Baixados ( "_s + QString::number(result.count) + u" ) Lançamentos, "_s + nickname + u" !!!"_s,
                       u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
    // Reads the list again in the order it already has and renews the title, so that the rows just
    // settled show as they now are.
    AbrirContas(OrdemLista);
    TituloFormulario();
}

// ------------------------------------------------------------ clone and history marking

QFrame* TCprContas::buildClonePanel()
{
    // Two pages share one Siga button: index 0 clones the row, index 1 adds a text to histories.
    // ClonarClick and SigaClonarClick go by these numbers, so the order of the addTab calls below
    // must not change.
    QFrame* p = ui::panel(this, u"PnClonar"_s);
    clonarPaginas_ = new QTabWidget(p);
    clonarPaginas_->setObjectName(u"PgClone"_s);
    QWidget* clonar = ui::panel(clonarPaginas_, u"PgClonar"_s);
    QWidget* marcar = ui::panel(clonarPaginas_, u"PgMarcar"_s);
    auto* dias = new QRadioButton(u"Quantidade de Dias"_s, clonar);
    dias->setObjectName(u"ClonarDias"_s);
    auto* mes = new QRadioButton(u"Incrementar o Mês"_s, clonar);
    mes->setObjectName(u"ClonarMes"_s);
    // The next month is the default. As both radio buttons have the same parent, Qt keeps them
    // exclusive without a button group.
    mes->setChecked(true);
    QLineEdit* edDias = ui::edit(clonar, u"EdDias"_s);
    // Typing a number of days selects that option, so the figure is not ignored by mistake.
    // textEdited reports the user's typing only; a text set by the program leaves the choice
    // alone.
    connect(edDias, &QLineEdit::textEdited, dias, [dias] { dias->setChecked(true); });
    auto* documento = new QCheckBox(u"Incrementar Número Chq / Banco / Agência / Cartão"_s, clonar);
    documento->setObjectName(u"IncrementarDocumento"_s);
    auto* emissao = new QCheckBox(u"Incrementar Data de Emissão"_s, clonar);
    emissao->setObjectName(u"IncrementarEmissao"_s);
    {
        using namespace ui::layout;
        Form{ui::label(clonar, u"LbQtde"_s, u"Quantidade de Clones"_s), ui::edit(clonar, u"EdQtde"_s), br,
             ui::label(clonar, u"LbJuros"_s, u"Acrescer juros a cada lançamento de (%)"_s), ui::edit(clonar, u"EdJuros"_s), br,
             dias, edDias, br, mes, br, documento, br, emissao}
            .attachTo(clonar);
        Form{ui::label(marcar, u"LbCloneHistorico"_s, u"Texto que deve ser colocado no Histórico"_s),
             ui::edit(marcar, u"EdCloneHistorico"_s)}
            .attachTo(marcar);
    }
    clonarPaginas_->addTab(clonar, u"Clonar"_s);
    clonarPaginas_->addTab(marcar, u"Marcar"_s);
    QPushButton* siga = ui::button(p, u"SigaClonar"_s, u"&Siga"_s);
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaClonarClick(); }); });
    QPushButton* esc = ui::button(p, u"SaidaClonar"_s, u"Esc"_s);
    connect(esc, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SaidaObjetos(true); }); });
    using namespace ui::layout;
    Column{ui::label(p, u"LbClonarTitulo"_s, u"Clonar Lançamento"_s), clonarPaginas_, Row{Stretch{}, siga, esc}}.attachTo(p);
    return p;
}

// Opens the panel after checking that the row may be cloned. The tests leave through refuse or
// quietAbort, so the panel appears only when they are passed. A row of the distributor type needs
// a right of its own.
void TCprContas::ClonarClick()
{
    saveRow();
    const db::Query& q = dm_->RecPag;
    if (q.isEmpty())
        refuse(u", não existem registros para clonar !!!"_s, grid_);
    if (q.textOf(u"TipoLancamento"_s) == ledger::Distributor && !hub_.rights().UserHasRight(u"cprclonardistribuidor"_s))
        refuse(u", você não tem direito a clonar lançamento do tipo "_s + ledger::Distributor + u" !!!"_s, grid_);
    if (q.textOf(u"Documento"_s).size() > 17
        && ui::ShowMessageBox(panelNickname(hub_) + u", Documento maior que 18 caracteres, a informação da numeração do clone "
                                                     "não ficará registrada confirma ?"_s,
                              u"Atenção"_s, u"?"_s, 0, ui::clYellow) != u"SIM"_s)
        ui::quietAbort();
    // Received rows are only marked.
    const bool markOnly = mode_ && mode_->code == ledger::Received;
    // Hiding the clone page is not enough: the index is set as well, because SigaClonarClick
    // chooses the operation by the page that is current. The index also returns to 0 for the other
    // modes after a visit in the received list.
    clonarPaginas_->setTabVisible(0, !markOnly);
    clonarPaginas_->setCurrentIndex(markOnly ? 1 : 0);
    showPanel(clonar_, markOnly ? field(u"EdCloneHistorico"_s) : field(u"EdQtde"_s));
}

// Runs the page that is open. The marking page works on the whole list, the clone page on the row
// under the cursor. When a write fails the panel stays open with what was typed; otherwise it
// closes and the list is refreshed.
void TCprContas::SigaClonarClick()
{
    if (clonarPaginas_->currentIndex() == 1) {
        QLineEdit* texto = field(u"EdCloneHistorico"_s);
        if (texto->text().isEmpty())
            refuse(u"Você deve definir qual o texto que deve ser adicionado ao histórico !!!"_s, texto, true);
        // The condition is the list's own, type and filter together, so the text goes into the
        // history of each row the filter selects and not just into the current one. A user who
        // wants a few rows has to filter for them first.
        if (!ops().markHistories(texto->text(), JuncaoFiltro, CondicaoTipo + u' ' + CondicaoFiltro))
            refuse(data::moduleOf(hub_).lastWriteError, texto, true);
        SaidaObjetos();
        RefreshClick();
        return;
    }
    QLineEdit* qtde = field(u"EdQtde"_s);
    QLineEdit* juros = field(u"EdJuros"_s);
    shell::ValidateIntegerText(qtde->text(), u"O Valor da quantidade a Clonar"_s, qtde);
    // Blank interest is allowed and means none, so only a text that is there gets validated. The
    // quantity above has no such exception.
    if (!juros->text().trimmed().isEmpty())
        shell::ValidateAmountText(juros->text(), u"O Valor do Juros"_s, juros);
    // `days` is left at 0 here, which the operation reads as "next month on the row's day". It is
    // filled in below only if the user chose a number of days.
    CloneRequest r{.quantity = int(shell::ParseIntegerText(qtde->text())), .juros = shell::ParseFloatText(juros->text()),
                   .incrementDocument = tick(u"IncrementarDocumento"_s)->isChecked(),
                   .incrementEmission = tick(u"IncrementarEmissao"_s)->isChecked()};
    if (findChild<QRadioButton*>(u"ClonarDias"_s)->isChecked()) {
        QLineEdit* dias = field(u"EdDias"_s);
        shell::ValidateIntegerText(dias->text(), u"O Quantidade de Dias"_s, dias);
        r.days = int(shell::ParseIntegerText(dias->text()));
    }
    // The clone source leaves out the recno, the paid value and the reconciled flag of the row.
    // These belong to the original alone and must not be carried to a copy.
    const LedgerEntry row = currentRow();
    const CloneSource s{.empresa = row.empresa, .cliente = row.cliente, .documento = row.documento, .tipo = row.tipo,
                        .custoSecundario = row.custoSecundario, .custoPrincipal = row.custoPrincipal,
                        .historico = row.historico, .formaPagamento = row.formaPagamento, .clienteConta = row.clienteConta,
                        .tipoLancamento = row.tipoLancamento, .numeroDocumento = row.numeroDocumento,
                        .emissao = row.emissao, .vencimento = row.vencimento, .pagamento = row.pagamento,
                        .valorPrevisto = row.valorPrevisto};
    // The quantity is tested first, so 0 writes nothing and raises no error: the panel just
    // closes. Only a real attempt that fails shows the last write error.
    if (r.quantity > 0 && !ops().writeClones(s, r))
        refuse(data::moduleOf(hub_).lastWriteError, qtde, true);
    SaidaObjetos();
    RefreshClick();
}

// ------------------------------------------------------------ double click and lost funds

void TCprContas::DuploClick(int column)
{
    // What a double click does depends on the cell. On Conciliado it flips the flag, on an empty
    // payment date it pays the row today, and elsewhere it marks or unmarks the row for a cheque
    // or a distribution. The first two leave the row in edit, to be saved later with the user's
    // other changes; the mark is written at once.
    db::Query& q = dm_->RecPag;
    if (!mode_ || history_ || q.isEmpty())
        return;
    saveRow();
    const QString field = model_->fieldName(column);
    const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The columns titled Dias and Corrigido are told by their heading, not by their field. This
    // keeps a double click on them from paying the row, whatever field they are bound to.
    const bool computed = title == u"Dias" || title == u"Corrigido";
    // Pays the row in full, at its expected value, on today's date. It only sets fields, so the
    // dataset must already be in edit when it is called; both callers see to that.
    auto realise = [&q, this] {
        q.fieldByName(u"ValorReal"_s).setAsFloat(q.numberOf(u"ValorPrevisto"_s));
        q.fieldByName(u"DataPagamento"_s).setAsDate(dm_->today());
    };
    if (field.compare(u"Conciliado"_s, Qt::CaseInsensitive) == 0) {
        q.edit();
        if (q.textOf(u"Conciliado"_s) == ledger::Yes) {
            q.fieldByName(u"Conciliado"_s).setAsString(ledger::No);
        } else {
            // Reconciling a row that has no payment date also pays it, since a reconciled entry
            // must have been paid. A payment already there is kept. Taking the flag off again, in
            // the branch above, does not undo the payment.
            q.fieldByName(u"Conciliado"_s).setAsString(ledger::Yes);
            if (!q.fieldByName(u"DataPagamento"_s).asDate().isValid())
                realise();
        }
        model_->refreshCurrent();
        return;
    }
    // Only an empty date is filled. On a row that already has one, the double click falls through
    // to the marking below and the date stays.
    if (!computed && field.compare(u"DataPagamento"_s, Qt::CaseInsensitive) == 0
        && !q.fieldByName(u"DataPagamento"_s).asDate().isValid()) {
        q.edit();
        realise();
        model_->refreshCurrent();
        return;
    }
    const QString code = mode_->code.toString();
    // Lost and planned rows take part neither in cheques nor in distributions, so they are never
    // marked.
    if (code == ledger::Lost || code == ledger::Planned)
        return;
    if (code == ledger::Payable && q.textOf(u"TipoLancamento"_s) == ledger::Distributed
        && !shell::askYes(u", Este Evento é do Tipo ("_s + ledger::Distributed
                            + u") tem certeza de que quer gerar Cheque / Baixa ?"_s))
        return;
    const QString recno = q.textOf(u"Recno"_s);
    // The mark is kept through the operations object for this workstation. The screen notes in
    // addition which rows were marked during its own use, each one once, however often it is
    // clicked.
    const bool marked = ops().toggleMark(recno);
    if (marked && !markedHere_.contains(recno))
        markedHere_ << recno;
    // The mark is not written through the grid's model, so the view would not notice it; the
    // repaint is asked for explicitly.
    grid_->viewport()->update();
}

// Sends a row to the lost funds by changing its type. Nothing is changed until the questions are
// answered, so a no leaves no edit open. The steps then are edit, new type, audit entry, save and
// refresh.
void TCprContas::PerdidoClick()
{
    db::Query& q = dm_->RecPag;
    if (q.isEmpty())
        return;
    saveRow();
    const QString nickname = panelNickname(hub_);
    // The extra question comes only for a row due after the working date; one due on that very day
    // passes without it. Anything but the answer "SIM" ends the handler.
    if (q.fieldByName(u"DataVencimento"_s).asDate() > dm_->workingDate()
        && ui::ShowMessageBox(nickname + u", não tem sentido enviar para fundos perdidos um recebimento ainda não vencido,"_s
                                  + u" verifique com seu supervisor antes de efetuar. Gostaria de enviar mesmo assim ?"_s,
                              u"Atenção"_s, u"?"_s, 0, ui::clRed) != u"SIM"_s)
        ui::quietAbort();
    if (!shell::askYes(u", Deseja Enviar Este Evento para Contas não Recebidas ?"_s))
        return;
    q.edit();
    // The new type is derived from the old one by the ledger's own rule, so this screen holds no
    // table of type codes. AtivarPerdidoClick goes the other way through reactivate.
    q.fieldByName(u"Tipo"_s).setAsString(ledger::lose(q.textOf(u"Tipo"_s)));
    hub_.auditLog().WriteAuditLog(u"Fundos Perdidos Envio"_s, u"Cliente="_s + q.textOf(u"Cliente"_s) + u" Valor="_s
                                                                  + shell::FormatNumberText(q.numberOf(u"ValorPrevisto"_s), 2));
    saveRow();
    RefreshClick();
}

// Brings a row back from the lost funds, in the same order of steps as PerdidoClick.
void TCprContas::AtivarPerdidoClick()
{
    db::Query& q = dm_->RecPag;
    if (q.isEmpty())
        return;
    saveRow();
    if (!shell::askYes(u", Deseja Enviar este Evento para Contas a Receber/Recebida ?"_s))
        return;
    q.edit();
    hub_.auditLog().WriteAuditLog(u"Fundos Perdidos Ativado"_s, u"Cliente="_s + q.textOf(u"Cliente"_s) + u" Valor="_s
                                                                    + shell::FormatNumberText(q.numberOf(u"ValorPrevisto"_s), 2));
    // The paid value goes into the choice of the type: the lost type alone does not tell whether
    // the row returns to the open receivables or to the received ones, which are the two the
    // question above names.
    q.fieldByName(u"Tipo"_s).setAsString(ledger::reactivate(q.textOf(u"Tipo"_s), q.numberOf(u"ValorReal"_s)));
    saveRow();
    RefreshClick();
}

// ------------------------------------------------------------ difference entry

QFrame* TCprContas::buildDifferencePanel()
{
    // Builds the panel for booking a difference. The four radio buttons are held in destinos_, and
    // their position there is what the other methods work with: Diferenca enables them by index
    // and SigaDiferencaClick turns the index into a DifferenceTarget.
    QFrame* p = ui::panel(this, u"Pndiferenca"_s);
    QComboBox* principal = ui::combo(p, u"DfPrincipal"_s);
    principal->setEditable(true);
    QComboBox* secundario = ui::combo(p, u"DfSecundario"_s);
    secundario->setEditable(true);
    const shell::DateField vencimento = shell::dateField(hub_, this, p, u"DfDataVencimento"_s);
    QComboBox* tipo = ui::combo(p, u"DfTipoLancamento"_s);
    for (const QString& kind : ledger::entryKinds())
        tipo->addItem(kind);
    QWidget* due = ui::panel(p, u"PnDfVencimento"_s);
    {
        using namespace ui::layout;
        Row{ui::label(due, u"LbDfVencimento"_s, u"Data de Vencimento"_s), vencimento.edit, vencimento.calendar}.attachTo(due);
    }
    // The order of this list has to match the enum DifferenceTarget: A Pagar 0, A Receber 1, Pago
    // 2, Recebido 3. Swapping two names here would book differences to the wrong place without any
    // error.
    destinos_.clear();
    for (const auto& [name, caption] : {std::pair{u"DfPagar", u"A Pagar"}, {u"DfReceber", u"A Receber"}, {u"DfPago", u"Pago"},
                                        {u"DfRecebido", u"Recebido"}}) {
        auto* radio = new QRadioButton(QString::fromUtf16(caption), p);
        radio->setObjectName(QString::fromUtf16(name));
        // Worked out before the button is added, so the size is the button's own index: 0 and 1
        // are the open targets, which need a due date, 2 and 3 the settled ones.
        const bool open = destinos_.size() < 2;
        // toggled fires for the button being switched off as well as for the one switched on; the
        // first is ignored, so that only the new choice decides. A settled target hides the due
        // date and clears it, so no old date is left behind the scenes.
        connect(radio, &QRadioButton::toggled, this, [due, open, this](bool on) {
            if (!on)
                return;
            due->setVisible(open);
            if (!open)
                field(u"DfDataVencimento"_s)->clear();
        });
        destinos_.push_back(radio);
    }
    QPushButton* siga = ui::button(p, u"SigaDiferenca"_s, u"&Siga"_s);
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaDiferencaClick(); }); });
    QPushButton* esc = ui::button(p, u"SaidaDiferenca"_s, u"Esc"_s);
    connect(esc, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SaidaObjetos(true); }); });
    using namespace ui::layout;
    Column{ui::label(p, u"LbDiferencaTitulo"_s, u"Lançamento de Diferença"_s),
           ui::label(p, u"LbDfGrupo"_s, u" Indique onde Lançar a Diferença "_s),
           Form{ui::label(p, u"LbDfPrincipal"_s, u"Centro de Resultado"_s), principal, br,
                ui::label(p, u"LbDfSecundario"_s, u"Plano de Contas"_s), secundario, br,
                ui::label(p, u"LbDfDiferenca"_s, u"Diferença"_s), ui::label(p, u"DfDiferenca"_s), br,
                ui::label(p, u"LbDfTipoLancamento"_s, u"Tipo de Lançamento"_s), tipo},
           due, Row{destinos_[0], destinos_[1], destinos_[2], destinos_[3]}, Row{Stretch{}, siga, esc}}
        .attachTo(p);
    return p;
}

// Opens the panel for a difference the caller has worked out. The figure is only displayed; the
// operation receives the row itself. The target is preselected from the mode and, for payables,
// from whether less or more than expected was paid.
void TCprContas::Diferenca(double difference)
{
    findChild<QLabel*>(u"DfDiferenca"_s)->setText(shell::FormatNumberText(difference, 2));
    box(u"DfTipoLancamento"_s)->setCurrentText(ledger::Normal);
    const QString code = mode_ ? mode_->code.toString() : QString();
    const db::Query& q = dm_->RecPag;
    if (code == ledger::Payable || code == ledger::Paid) {
        // For payables a rest can stay open only if not too much was paid. Expected 100 and paid
        // 80: A Pagar is offered and chosen. Expected 100 and paid 120: A Pagar is disabled and
        // Pago chosen. The two receivable targets are closed in either case.
        const bool shortPaid = q.numberOf(u"ValorPrevisto"_s) >= q.numberOf(u"ValorReal"_s);
        destinos_[0]->setEnabled(shortPaid);
        destinos_[1]->setEnabled(false);
        destinos_[2]->setEnabled(true);
        destinos_[3]->setEnabled(false);
        (shortPaid ? destinos_[0] : destinos_[2])->setChecked(true);
    } else {
        for (QRadioButton* r : destinos_)
            r->setEnabled(true);
        destinos_[1]->setChecked(true);
        field(u"DfDataVencimento"_s)->clear();
    }
    // Set here as well as in the radio buttons' own handler, because a button that was already
    // checked emits no toggled signal and the due date would keep its visibility from the last
    // use.
    findChild<QWidget*>(u"PnDfVencimento"_s)->setVisible(destinos_[0]->isChecked() || destinos_[1]->isChecked());
    showPanel(diferenca_, box(u"DfPrincipal"_s));
}

// Checks the panel, books the difference and closes. The ledger row is still in edit during all
// this, with the payment typed but not saved; if the write fails it stays so, and the user loses
// nothing.
void TCprContas::SigaDiferencaClick()
{
    const QString code = mode_ ? mode_->code.toString() : QString();
    const bool payables = code == ledger::Payable || code == ledger::Paid;
    QComboBox* principal = box(u"DfPrincipal"_s);
    QComboBox* secundario = box(u"DfSecundario"_s);
    // Whether a cost field must be filled is a setting, one for payables and one for receivables.
    // It is demanded unless the setting begins with "F", so a blank setting demands it too. In
    // modes outside these four the fields may stay blank.
    auto demanded = [&](shell::cfg::TrueFalseSetting p, shell::cfg::TrueFalseSetting r) {
        return (payables || code == ledger::Receivable || code == ledger::Received)
               && !shell::cfg::text(hub_.settings, payables ? p : r).startsWith(u'F');
    };
    if (principal->currentText().trimmed().isEmpty() && demanded(shell::cfg::principalobrigap, shell::cfg::PrincipalObrigaR))
        refuse(u"Centro de Resultado não pode ficar em Branco !!!"_s, principal, true);
    if (secundario->currentText().trimmed().isEmpty() && demanded(shell::cfg::secundarioobrigap, shell::cfg::SecundarioObrigaR))
        refuse(u"Plano de Contas não pode ficar em Branco !!!"_s, secundario, true);
    int chosen = 0;
    for (int i = 0; i < int(destinos_.size()); ++i)
        if (destinos_[size_t(i)]->isChecked())
            chosen = i;
    QLineEdit* due = field(u"DfDataVencimento"_s);
    // Only the open targets, 0 and 1, carry a due date and have it validated. For the settled ones
    // an invalid QDate goes into the request below.
    if (chosen < 2)
        shell::ValidateDateText(due->text(), u"a data de Vencimento"_s, due);
    // The index of the radio button becomes the target by a plain cast, which relies on the order
    // in destinos_ being that of the enum.
    const DifferenceRequest r{.mode = code, .target = DifferenceTarget(chosen), .principal = principal->currentText().trimmed(),
                              .secundario = secundario->currentText().trimmed(),
                              .tipoLancamento = box(u"DfTipoLancamento"_s)->currentText(),
                              .vencimento = chosen < 2 ? panelDate(due) : QDate()};
    const LedgerEntry row = currentRow();  // with the payment typed into it
    QString notice;
    if (!ops().writeDifference(row, r, &notice))
        refuse(data::moduleOf(hub_).lastWriteError, principal, true);
    if (!notice.isEmpty())
        ui::ShowMessageBox(notice, u"Atenção"_s, u"OK"_s, 0, ui::clGreen);
    // The row was written as typed, with its payment, by the operation.
    dm_->RecPag.cancel();
    // The cancel has to come before this: SaidaObjetos returns the cursor to its old row only when
    // the dataset is in Browse.
    SaidaObjetos();
    RefreshClick();
}

// ------------------------------------------------------------ distribution and apportionment

QFrame* TCprContas::buildDistributionPanel()
{
    // The panel works on rows of arqdistr, one for each part, with the grid and the five fields
    // below it both editing the current part. Changes go through setPartText of the data module,
    // whichever control they come from. The dataset is opened and filled by openDistribution, not
    // here.
    QFrame* p = ui::panel(this, u"PNDistribuir"_s);
    distribuirTitulo_ = ui::label(p, u"LbDistribuirTitulo"_s);
    distribuirTitulo_->setStyleSheet(u"QLabel { color: white; background: navy; }"_s);
    partes_ = new ui::QueryGridModel(p);
    // The model gets functions for its dataset and its columns instead of fixed values. The panel
    // is built once, while the party title, the currency, the companies setting and the shown
    // payment form can change between two openings.
    partes_->bind([this] { return &dm_->ArqDistr; }, [this] {
        const QString currency = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda);
        auto money = [](const db::Field& f) { return shell::FormatNumberText(f.asFloat(), 2); };
        std::vector<ui::GridColumn> c;
        if (shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa))
            c.push_back({.field = u"EMPRESA"_s, .title = u"Empresa [ F3 ]"_s, .editable = true});
        c.push_back({.field = u"CLIENTE"_s, .title = mode_ ? mode_->partyTitle.toString() : u"Cliente"_s, .editable = true});
        c.push_back({.field = u"DOCUMENTO"_s, .title = u"Documento"_s, .editable = true});
        c.push_back({.field = u"DATADOCUMENTO"_s, .title = u"Emissão"_s, .editable = true, .alignment = Qt::AlignCenter});
        c.push_back({.field = u"DATAVENCIMENTO"_s, .title = u"Vencimento"_s, .editable = true, .alignment = Qt::AlignCenter});
        c.push_back({.field = u"VALORPREVISTO"_s, .title = currency + u" Previsto"_s, .editable = true,
                     .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money});
        c.push_back({.field = u"DATAPAGAMENTO"_s, .title = u"Pagamento"_s, .editable = true, .alignment = Qt::AlignCenter});
        c.push_back({.field = u"VALORREAL"_s, .title = currency + u" Pago"_s, .editable = true,
                     .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money});
        if (dm_->screen.paymentFormShown)
            c.push_back({.field = u"FORMAPAGAMENTO"_s, .title = u"Forma Pag [ F3 ]"_s, .editable = true});
        return c;
    });
    // Answers false when the text cannot be taken: the row does not exist, or another part is
    // still being edited and must be saved or cancelled first. Grid rows count from 0 and records
    // from 1, so row 0 is record 1.
    partes_->setCellEditor([this](int row, const QString& name, const QString& text) {
        db::Query& parts = dm_->ArqDistr;
        if (row < 0 || row >= parts.recordCount())
            return false;
        if (parts.recNo() != row + 1) {
            if (parts.state() != db::DatasetState::Browse)
                return false;
            parts.moveTo(row + 1);
        }
        if (parts.state() == db::DatasetState::Browse)
            parts.edit();
        dm_->setPartText(name, text);
        return true;
    });
    partesGrid_ = ui::gridView(p, u"DbgDistribuir"_s, partes_, 20);
    partesGrid_->installEventFilter(this);  // F3, F4 and F5 look-ups
    partesGrid_->setMinimumSize(760, 160);
    // Ties a field below the grid to one column of the current part. A line edit writes when the
    // user leaves it, a combo box at each change of its text.
    auto bound = [this, p](const char16_t* name, const char16_t* column, bool combo) -> QWidget* {
        const QString col = QString::fromUtf16(column);
        auto write = [this, col](const QString& text) {
            ui::runGuarded([&] {
                db::Query& parts = dm_->ArqDistr;
                // Nothing is written if the value is the same. editingFinished also comes when a
                // field is merely left, and without this test passing through the fields would put
                // the part into edit.
                if (!parts.isOpen() || parts.isEmpty() || parts.textOf(col) == text)
                    return;
                if (parts.state() == db::DatasetState::Browse)
                    parts.edit();
                dm_->setPartText(col, text);
                partes_->refreshCurrent();
            });
        };
        if (combo) {
            QComboBox* c = ui::combo(p, QString::fromUtf16(name));
            c->setEditable(true);
            connect(c, &QComboBox::currentTextChanged, this, write);
            return c;
        }
        QLineEdit* e = ui::edit(p, QString::fromUtf16(name));
        connect(e, &QLineEdit::editingFinished, this, [e, write] { write(e->text()); });
        return e;
    };
    QWidget* principal = bound(u"DistribuirPrincipal", u"CUSTOPRINCIPAL", false);
    QWidget* secundario = bound(u"DistribuirSecundario", u"CUSTOSECUNDARIO", false);
    QWidget* conta = bound(u"DistribuirConta", u"CLIENTECONTA", true);
    QWidget* cheque = bound(u"NCheque", u"NUMERODOCUMENTO", false);
    QWidget* historico = bound(u"HistoricoDistribuir", u"HISTORICO", false);
    auto action = [this, p](const char16_t* name, const char16_t* caption, void (TCprContas::*slot)()) {
        QPushButton* b = ui::button(p, QString::fromUtf16(name), QString::fromUtf16(caption));
        connect(b, &QPushButton::clicked, this, [this, slot] { ui::runGuarded([this, slot] { (this->*slot)(); }); });
        return b;
    };
    QPushButton* esc = ui::button(p, u"SairDistribuir"_s, u"Esc"_s);
    connect(esc, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SaidaObjetos(true); }); });
    // Cancelling a part drops its pending change.
    QPushButton* cancelar = ui::button(p, u"CancelarDistribuir"_s, u"Cance&Lar"_s);
    connect(cancelar, &QPushButton::clicked, this, [this] {
        if (dm_->ArqDistr.state() != db::DatasetState::Browse)
            dm_->ArqDistr.cancel();
        partes_->reload();
    });
    using namespace ui::layout;
    Column{distribuirTitulo_, partesGrid_,
           Grid{panelField(p, u"DistribuirPrincipal"_s, u"Centro de Resultado"_s, principal),
                panelField(p, u"DistribuirSecundario"_s, u"Plano de Contas"_s, secundario),
                panelField(p, u"DistribuirConta"_s, u"Conta Corrente"_s, conta), br,
                panelField(p, u"NCheque"_s, u"Cheque / Cartão / Banco"_s, cheque),
                with(panelField(p, u"HistoricoDistribuir"_s, u"Histórico"_s, historico)).span(2)},
           Row{ui::label(p, u"LbDistribuirCaption"_s, u"Distribuir.......:"_s), ui::label(p, u"LBDistribuir"_s),
               ui::label(p, u"LbDistribuidoCaption"_s, u"Distribuído....:"_s), ui::label(p, u"LBDistribuido"_s),
               ui::label(p, u"LbRestanteCaption"_s, u"Restante.......:"_s), ui::label(p, u"LBRestante"_s), Stretch{}},
           ui::label(p, u"StatusDistribuir"_s),
           Row{action(u"IncluirDistribuir", u"Insert", &TCprContas::IncluirDistribuirClick),
               action(u"GravarDistribuir", u"&Salvar", &TCprContas::GravarDistribuirClick),
               cancelar,
               action(u"ExcluirDistribuir", u"&Excluir", &TCprContas::ExcluirDistribuirClick),
               action(u"ExecutaDistribuicao", u"&Distribuir", &TCprContas::ExecutaDistribuicaoClick), Stretch{}, esc}}
        .attachTo(p);
    // Set after the layout, when the labels and the button that CalculaRestante looks up by name
    // exist. From then on the data module reports changes of the parts through it.
    dm_->onPartsChanged = [this] { CalculaRestante(); };
    return p;
}

void TCprContas::DistribuirClick() { openDistribution(false); }

void TCprContas::RateioClick() { openDistribution(true); }

// Opens the panel with one empty part. An apportionment splits the current row alone and has no
// payment form column; a distribution covers the marked rows, or the current row if none is
// marked.
void TCprContas::openDistribution(bool rateio)
{
    if (!mode_ || dm_->RecPag.isEmpty())
        return;
    distribuirTitulo_->setText(rateio ? u"Ratiar por Centro de Resultado"_s : u"Distribuir Valores Financeiros"_s);
    dm_->screen.paymentFormShown = !rateio;
    saveRow();
    if (rateio && dm_->RecPag.textOf(u"TipoLancamento"_s) != ledger::Normal)
        refuse(u"Só é possível Ratiar lançamentos do tipo Normal !!!"_s, grid_, true);
    // The amount: the current row's, or the marked rows' of a distribution.
    const QStringList marked = rateio ? QStringList() : ops().marked();
    // Adds up what is to be divided. amount() takes the paid value when it is above 0 and the
    // expected one otherwise: rows of 100 unpaid and 200 paid at 180 give 280.
    ValorADistribuir = 0;
    if (marked.isEmpty())
        ValorADistribuir = currentRow().amount();
    else
        for (const LedgerEntry& r : ops().readRows(marked))
            ValorADistribuir += r.amount();
    db::Query work(&hub_.Tmp);
    work.exec(u"delete from arqdistr"_s);
    ValorJaDistribuido = 0;
    ValorRestante = ValorADistribuir;
    // The rest is also handed to the screen state that the data module shares, and CalculaRestante
    // keeps both in step. It is set before the append below, so the first part is created with the
    // right figure in place.
    dm_->screen.valorRestante = ValorRestante;
    findChild<QLabel*>(u"LBDistribuir"_s)->setText(panelMoney(ValorADistribuir));
    findChild<QLabel*>(u"LBDistribuido"_s)->setText(panelMoney(0));
    findChild<QLabel*>(u"LBRestante"_s)->setText(panelMoney(ValorADistribuir));
    findChild<QPushButton*>(u"ExecutaDistribuicao"_s)->setEnabled(false);
    // Closed and opened again so the dataset reads the table just emptied, and not rows held from
    // the last use.
    dm_->ArqDistr.close();
    dm_->ArqDistr.open();
    dm_->ArqDistr.append();
    partes_->reload();
    findChild<QLabel*>(u"StatusDistribuir"_s)->setText(u"Inclusão"_s);
    showPanel(distribuir_, partesGrid_);
    partesGrid_->setCurrentIndex(partes_->index(0, 0));
}

// Works out what is still to be divided, and switches the execute button. The sum is read from the
// table, so a part counts from the moment it is saved; one still being typed does not. If the sum
// cannot be read it counts as 0, which leaves the button off for an amount other than zero.
void TCprContas::CalculaRestante()
{
    db::Query sum(&hub_.Tmp);
    ValorJaDistribuido = sum.open(u"select sum(valorprevisto) from arqdistr"_s) && !sum.isEmpty() ? sum.field(0).asFloat() : 0;
    ValorRestante = ValorADistribuir - ValorJaDistribuido;
    dm_->screen.valorRestante = ValorRestante;
    QLabel* distribuido = findChild<QLabel*>(u"LBDistribuido"_s);
    distribuido->setText(panelMoney(ValorJaDistribuido));
    findChild<QLabel*>(u"LBRestante"_s)->setText(panelMoney(ValorRestante));
    // Both tests are needed. A sum of doubles can come out a hair above the target although the
    // two look the same, and the comparison of the shown texts keeps that from raising the
    // warning. Three parts of 33.33 for 100 leave 0.01, so there is no warning, but the button
    // stays off.
    if (panelMoney(ValorJaDistribuido) != panelMoney(ValorADistribuir) && ValorJaDistribuido > ValorADistribuir)
        ui::ShowMessageBox(u"Valor Distribuído Maior que o a Distribuir !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    // Enabled when both agree at the shown decimals.
    findChild<QPushButton*>(u"ExecutaDistribuicao"_s)
        ->setEnabled(distribuido->text() == findChild<QLabel*>(u"LBDistribuir"_s)->text());
}

// Adds a part after saving the one being typed. If that save is refused, GravarDistribuirClick
// leaves by exception and no new part is started.
void TCprContas::IncluirDistribuirClick()
{
    db::Query& parts = dm_->ArqDistr;
    if (!parts.isOpen())
        return;
    if (parts.state() != db::DatasetState::Browse)
        GravarDistribuirClick();
    // An enabled execute button means the parts already make up the whole amount, so a further
    // part would have nothing to take.
    if (findChild<QPushButton*>(u"ExecutaDistribuicao"_s)->isEnabled()) {
        partes_->reload();
        return;
    }
    parts.append();
    partes_->reload();
    findChild<QLabel*>(u"StatusDistribuir"_s)->setText(u"Inclusão"_s);
    // The cursor goes to the new record's row, one less than its record number, as the model
    // counts from 0.
    partesGrid_->setCurrentIndex(partes_->index(parts.recNo() - 1, 1));
    partesGrid_->setFocus();
}

// Saves the current part. It either succeeds or leaves by exception; the methods that call it go
// on only after a successful save.
void TCprContas::GravarDistribuirClick()
{
    db::Query& parts = dm_->ArqDistr;
    if (!parts.isOpen() || (parts.isEmpty() && parts.state() == db::DatasetState::Browse))
        return;
    // Must come first: a text still open in a cell editor is not in the dataset yet and would be
    // missing from what is posted.
    partes_->runPendingEdits();
    if (parts.state() == db::DatasetState::Browse)
        parts.edit();
    try {
        // Two kinds of failure are told apart. A database error has shown nothing so far, so its
        // text is displayed by refuse. A QuietAbort means the user was already told: only the
        // focus goes back to the grid, and it is thrown on so that callers stop as well.
        parts.post();
    } catch (const db::Error& e) {
        refuse(QString::fromStdString(e.what()), partesGrid_, true);
    } catch (const ui::QuietAbort&) {
        partesGrid_->setFocus();
        throw;
    }
    partes_->reload();
    findChild<QLabel*>(u"StatusDistribuir"_s)->setText(u"Gravado"_s);
}

// Removes the current part. One still being inserted is not in the table, so it is just cancelled
// and no question is asked.
void TCprContas::ExcluirDistribuirClick()
{
    db::Query& parts = dm_->ArqDistr;
    if (!parts.isOpen() || parts.isEmpty())
        return;
    if (parts.state() == db::DatasetState::Insert) {
        parts.cancel();
    } else {
        // The question depends on a network option; where it is off the part goes at once.
        if (shell::cfg::isOn(hub_, shell::cfg::networkOption::confirmaexclusao)
            && !shell::askYes(u", Deseja Excluir este Registro ?"_s))
            return;
        // A change being typed is dropped before the removal, so that remove works on a row in
        // Browse.
        if (parts.state() != db::DatasetState::Browse)
            parts.cancel();
        parts.remove();
    }
    partes_->reload();
    // Called directly, because a cancelled insert changes no saved row and the figures have to be
    // right in both cases.
    CalculaRestante();
}

// Writes the distribution. The pending part is saved and the sum taken afresh before the button is
// asked again, since that last part may have upset a total that agreed when the user clicked.
void TCprContas::ExecutaDistribuicaoClick()
{
    if (dm_->ArqDistr.state() != db::DatasetState::Browse)
        GravarDistribuirClick();
    CalculaRestante();
    if (!findChild<QPushButton*>(u"ExecutaDistribuicao"_s)->isEnabled())
        return;
    const bool rateio = distribuirTitulo_->text().startsWith(u"Ratiar"_s);
    DistributionWrite d{.apportionment = rateio, .mode = mode_->code.toString(), .source = dm_->RecPag.textOf(u"Recno"_s),
                        .parts = dm_->parts()};
    // Only a distribution settles marked rows. For an apportionment the list stays empty, so marks
    // set for another purpose do not go into its write.
    if (!rateio)
        d.marked = ops().marked();
    // When the write fails, the panel and its parts stay, and the user can try again without
    // typing them anew.
    if (!ops().writeDistribution(d))
        refuse(data::moduleOf(hub_).lastWriteError, partesGrid_, true);
    // The write has cleared the marks of the workstation, so the screen's own list of them must be
    // emptied too.
    markedHere_.clear();
    ui::ShowMessageBox(rateio ? u"Todos os Valores Foram Ratiados."_s : u"Todos os Valores Foram Distribuidos."_s, u"Sucesso"_s,
                       u"OK"_s, 0, ui::clGreen);
    SaidaObjetos();
    RefreshClick();
}

// ------------------------------------------------------------ commissions

QFrame* TCprContas::buildCommissionPanel()
{
    // Builds the commission panel from commissionLines and adds the three amount fields by hand.
    // These are not in the table, because they hold formatted figures that the handlers read and
    // convert themselves.
    QFrame* p = ui::panel(this, u"PnComissao"_s);
    QLineEdit* percentual = ui::edit(p, u"Percentual"_s);
    QLineEdit* base = ui::edit(p, u"ValorBase"_s);
    QLineEdit* valor = ui::edit(p, u"DBEdit7"_s);
    // The value follows the percentage as it is typed, but only while the panel is visible, so the
    // fields being prepared for an opening do not start the calculation. The result is an ordinary
    // text the user can still overwrite; what stands in the value field is what gets booked.
    connect(percentual, &QLineEdit::textChanged, this, [this, percentual, base, valor] {
        if (comissao_->isVisible())
            valor->setText(shell::FormatNumberText(commissionValue(percentual->text(), shell::ParseFloatText(base->text())), 2));
    });
    QFormLayout* form = panelForm(hub_, this, p, commissionLines());
    QComboBox* lancamento = box(u"DBLancamento"_s);
    for (const QString& kind : ledger::entryKinds())
        lancamento->addItem(kind);
    // The commission worked out from its base stands after the seller.
    const QString currency = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda);
    // Inserted one after the other at 5, 6 and 7, directly below the seller at form row 4. Each
    // call pushes the following rows down.
    form->insertRow(5, ui::label(p, u"LbPercentual"_s, u"(%) - Comissão"_s), percentual);
    form->insertRow(6, ui::label(p, u"LbValorBase"_s, u"Valor Base "_s + currency), base);
    form->insertRow(7, ui::label(p, u"LbValorComissao"_s, u"Valor Comissão "_s + currency), valor);
    auto* conciliado = new QRadioButton(u"Conciliado"_s, p);
    conciliado->setObjectName(u"RadioButton1"_s);
    auto* aberto = new QRadioButton(u"Não Conciliado"_s, p);
    aberto->setObjectName(u"RadioButton2"_s);
    QPushButton* siga = ui::button(p, u"SigaComissao"_s, u"&Siga"_s);
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaComissaoClick(); }); });
    QPushButton* esc = ui::button(p, u"SaidaComissao"_s, u"Esc"_s);
    connect(esc, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SaidaObjetos(true); }); });
    using namespace ui::layout;
    Column{ui::label(p, u"LbComissaoTitulo"_s, u"Lançar Comissão"_s), form, Row{conciliado, aberto, Stretch{}, siga, esc}}
        .attachTo(p);
    return p;
}

void TCprContas::ComissaoClick()
{
    if (dm_->RecPag.isEmpty())
        return;
    saveRow();
    // The document number is the only link between an account and its commission, so a row without
    // one is refused.
    if (dm_->RecPag.textOf(u"Documento"_s).trimmed().isEmpty())
        refuse(u"É necessário ter o Documento Preenchido, pois é o vínculo entre a Conta e a Comissão"_s, grid_, true);
    // The base is set here and not in newCommissionRow, so a base the user has changed is kept
    // when another seller follows on the same document.
    field(u"ValorBase"_s)->setText(shell::FormatNumberText(dm_->RecPag.numberOf(u"ValorPrevisto"_s), 2));
    newCommissionRow();
}

// Fills the panel for a new commission: document and dates from the ledger row, cost centres, form
// and account from the defaults, the rest blank. It runs at the opening and again for each further
// seller.
void TCprContas::newCommissionRow()
{
    const LedgerEntry row = currentRow();
    field(u"Percentual"_s)->clear();
    // Cleared after the percentage and not before: with the panel already open, clearing the
    // percentage starts the calculation, which writes into this field.
    field(u"DBEdit7"_s)->clear();
    field(u"DBEdit8"_s)->setText(row.documento);
    auto date = [this](const char16_t* name, const QDate& d) {
        field(QString::fromUtf16(name))->setText(d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString());
    };
    date(u"DtDocumento", row.emissao);
    date(u"DtVencimento", row.vencimento);
    date(u"DtPagamento", row.pagamento);
    box(u"CbVendedor"_s)->setCurrentText(QString());
    db::Query d(&hub_.ZivaraRede);
    // The defaults come from the first row of configgr. If it cannot be read, or is empty, the
    // boxes are blanked instead of keeping the values of the previous commission.
    const bool defaults = d.open(u"select ComissaoPrincipal,ComissaoSecundario,ComissaoForma,ComissaoConta from configgr limit 1"_s)
                          && !d.isEmpty();
    auto setDefault = [&](const char16_t* name, const char16_t* column) {
        box(QString::fromUtf16(name))->setCurrentText(defaults ? d.textOf(QString::fromUtf16(column)) : QString());
    };
    setDefault(u"DblPrincipal", u"ComissaoPrincipal");
    setDefault(u"DblSecundario", u"ComissaoSecundario");
    setDefault(u"DblForma", u"ComissaoForma");
    setDefault(u"DBlConta", u"ComissaoConta");
    box(u"DBLancamento"_s)->setCurrentText(ledger::Normal);
    findChild<QRadioButton*>(u"RadioButton2"_s)->setChecked(true);
    field(u"DBEdit3"_s)->clear();
    field(u"DBMemo1"_s)->clear();
    showPanel(comissao_, field(u"DtDocumento"_s));
}

// Reads the commission from the panel, checks it and writes it, then offers another for the same
// document. The panel stays open until the user declines.
void TCprContas::SigaComissaoClick()
{
    const LedgerEntry ledgerRow = currentRow();
    const QString paymentText = field(u"DtPagamento"_s)->text();
    // A payment date left blank is valid and means an open commission, so only a text whose first
    // two characters are a number other than 0 is validated.
    if (shell::ParseIntegerText(paymentText.left(2)) != 0)
        shell::ValidateDateText(paymentText, u"data"_s, field(u"DtPagamento"_s));
    // readPanel starts from the row given here and fills in the fields the table knows. The
    // company is taken from the ledger row, as the panel does not ask for it.
    LedgerEntry c = readPanel(
        comissao_, commissionLines(),
        LedgerEntry{.empresa = ledgerRow.empresa,
                    .conciliado = findChild<QRadioButton*>(u"RadioButton1"_s)->isChecked() ? ledger::Yes : ledger::No,
                    .valorPrevisto = shell::ParseFloatText(field(u"DBEdit7"_s)->text())});
    // A commission with a payment date is paid in full: 50,00 with a date gives a paid value of
    // 50,00, without one it gives 0.
    c.valorReal = c.pagamento.isValid() ? c.valorPrevisto : 0;
    if (const auto refusal = commissionRefusal(c, dm_->today())) {
        // Shown here and not through refuse, because the text needs the comma after the nickname
        // and the box has a caption of its own on its button.
        ui::ShowMessageBox(panelNickname(hub_) + u", "_s + refusal->text, u"Atenção"_s, u"Erro"_s, 0, ui::clRed);
        if (QWidget* w = findChild<QWidget*>(refusal->field))
            w->setFocus();
        ui::quietAbort();
    }
    if (!ops().writeCommission(c))
        refuse(data::moduleOf(hub_).lastWriteError, field(u"DtDocumento"_s), true);
    if (shell::askYes(u", Comissão Efetivada. Deseja Lançar Comissão P/ Outro Vendedor neste mesmo Documento ?"_s)) {
        newCommissionRow();
        return;
    }
    SaidaObjetos();
    RefreshClick();
}

// ------------------------------------------------------------ cheques

QFrame* TCprContas::buildChequePanels()
{
    // Makes two panels: cheque_ collects the data of one cheque for several rows, emitirCheque_
    // shows and prints a cheque. Both are set as members here; the return value is only the first
    // of them.
    cheque_ = ui::panel(this, u"PnCheque"_s);
    QFrame* p = cheque_;
    QLineEdit* total = ui::edit(p, u"ValorBaixa"_s);
    // The total is the sum of the marked rows and must agree with what is written, so it cannot be
    // edited.
    total->setReadOnly(true);
    QFormLayout* form = panelForm(hub_, this, p, chequeLines());
    const QString currency = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda);
    form->insertRow(0, ui::label(p, u"LbValorBaixa"_s, u"Valor Total "_s + currency + u" :"_s), total);
    QPushButton* siga = ui::button(p, u"SigaCheque"_s, u"&Siga"_s);
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaChequeClick(); }); });
    QPushButton* esc = ui::button(p, u"SaidaCheque"_s, u"Esc"_s);
    connect(esc, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SaidaObjetos(true); }); });
    {
        using namespace ui::layout;
        Column{ui::label(p, u"LbChequeTitulo"_s, u"Cheque Multiplo / Baixa"_s),
               ui::label(p, u"LbChequeGrupo"_s, u"Dados Complementares do Novo Lançamento"_s), form,
               Row{Stretch{}, siga, esc}}
            .attachTo(p);
    }

    emitirCheque_ = ui::panel(this, u"PnEmitirCheque"_s);
    QFrame* e = emitirCheque_;
    auto* nominal = new QCheckBox(u"Cheque Nominal"_s, e);
    nominal->setObjectName(u"CkChequeNominal"_s);
    QLineEdit* payee = ui::edit(e, u"ChequeNominal"_s);
    // clicked comes from the user only. The places that reset the tick with setChecked do not
    // trigger it, and so clear the payee's name themselves.
    connect(nominal, &QCheckBox::clicked, this, [this, payee](bool on) {
        payee->setText(on ? dm_->RecPag.textOf(u"Cliente"_s) : QString());
    });
    auto check = [e](const char16_t* name, const char16_t* caption) {
        auto* c = new QCheckBox(QString::fromUtf16(caption), e);
        c->setObjectName(QString::fromUtf16(name));
        return c;
    };
    QLabel* words = ui::label(e, u"ValorExtenso1"_s);
    words->setWordWrap(true);
    words->setFixedSize(427, 45);
    QPushButton* sigaEmitir = ui::button(e, u"SigaImprimirCheque"_s, u"Siga"_s);
    connect(sigaEmitir, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaImprimirChequeClick(); }); });
    QPushButton* impressora = ui::button(e, u"DefineImpressora"_s, u"Impressora"_s);
    connect(impressora, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { DefineImpressoraClick(); }); });
    QPushButton* configurar = ui::button(e, u"ConfigurarCheque"_s, u"Configurar Impressão Cheque"_s);
    connect(configurar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ConfigurarChequeClick(); }); });
    QPushButton* escEmitir = ui::button(e, u"SaidaEmitirCheque"_s, u"Esc"_s);
    connect(escEmitir, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SaidaObjetos(true); }); });
    QLineEdit* cidade = ui::edit(e, u"ChequeCidade"_s);
    {
        // The city is read once, when the panel is built, and can be changed by the user; it then
        // stays for the cheques that follow.
        db::Query q(&hub_.ZivaraRede);
        if (q.open(u"select CidadeEmpresa from configgr limit 1"_s) && !q.isEmpty())
            cidade->setText(q.field(0).asString());
    }
    using namespace ui::layout;
    Column{ui::label(e, u"LbEmitirTitulo"_s, u"Emitir Cheque"_s),
           Form{ui::label(e, u"LbNomeConta"_s, u"Conta"_s), ui::label(e, u"NomeConta"_s), br,
                ui::label(e, u"LbValorCheque"_s, u"Valor"_s), ui::label(e, u"ValorCheque"_s), br,
                ui::label(e, u"LbValorExtenso"_s, u"Extenso"_s), words, br,
                ui::label(e, u"LbDataCheque"_s, u"Data"_s), ui::label(e, u"DataCheque"_s), br,
                nominal, payee, br,
                ui::label(e, u"LbChequeCidade"_s, u"Cidade"_s), cidade},
           Row{check(u"CkCheque", u"Imprimir Cheque"), check(u"CkVerso", u"Imprimir destino no Verso"),
               check(u"CkCopia", u"Imprimir Cópia de Cheque")},
           Row{configurar, Stretch{}, sigaEmitir, impressora, escEmitir}}
        .attachTo(e);
    return cheque_;
}

// Decides between one cheque for several marked rows and a single cheque for the row under the
// cursor. The first opens the request panel and leads to a new ledger row; the second goes
// straight to the printing panel with the row's own data.
void TCprContas::ChequeClick()
{
    db::Query& q = dm_->RecPag;
    if (!mode_ || q.isEmpty())
        return;
    tick(u"CkCheque"_s)->setChecked(true);
    saveRow();
    // The loop below walks the whole dataset, so the position is noted before and restored after
    // it. Without that the single cheque would be made for the wrong row.
    const int position = q.recNo();
    const QStringList marked = ops().marked();
    // The marked rows of this list are the cheque's.
    QStringList listed;
    for (q.first(); !q.eof(); q.next())
        listed << q.textOf(u"Recno"_s);
    q.moveTo(position);
    // Marks can belong to rows outside the present list. Only those in both are taken, in the
    // order of the list.
    QStringList mine;
    for (const QString& r : listed)
        if (marked.contains(r))
            mine << r;
    // Read from the ledger and kept in chequeRows_ as they are now. The operation compares this
    // copy with the rows at the time of writing and refuses if one has changed.
    chequeRows_ = ops().readRows(mine);
    double total = 0;
    for (const LedgerEntry& r : chequeRows_)
        total += r.amount();
    // With no marked row, exactly one, or a total of 0, it is a single cheque. Three marked rows
    // of 100, 50 and 25 go on here as one cheque of 175.
    if (total != 0 && chequeRows_.size() != 1) {
        if (const std::optional<OperationRefusal> refusal = chequeRefusal(chequeRows_)) {
            // Emptied before refuse, which does not come back, so that no rejected rows are left
            // for a later cheque.
            chequeRows_.clear();
            refuse(refusal->text, grid_);
        }
        chequeMultiple_ = true;
        field(u"ValorBaixa"_s)->setText(panelMoney(total));
        field(u"ChequeCartao"_s)->clear();
        field(u"ChequeDataPagamento"_s)->setText(dm_->today().toString(u"dd/MM/yyyy"_s));
        const bool companies = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa);
        box(u"EmpresaChequeCb"_s)->setVisible(companies);
        findChild<QLabel*>(u"LbEmpresaCheque"_s)->setVisible(companies);
        showPanel(cheque_, field(u"ChequeCartao"_s));
        return;
    }
    // A single cheque for the row under the cursor.
    chequeMultiple_ = false;
    chequeRows_.clear();
    const LedgerEntry row = currentRow();
    // The number and the account come from the ledger row, not from a panel, so the focus goes to
    // the fields of the main screen where they can be corrected.
    if (!chequeNumberValid(row.numeroDocumento))
        refuse(u"O Número do Cheque está Incorreto, Verifique."_s, field(u"ECheque"_s), true);
    if (row.clienteConta.trimmed().isEmpty())
        refuse(u"O Nome da Conta de Saque não pode Ficar em Branco, Verifique."_s, field(u"EContaCorrente"_s), true);
    // Done only when nothing at all is marked, so a selection made by the user is never mixed with
    // this one. Just the marks whose insert succeeded are noted, and SaidaObjetos removes exactly
    // those.
    if (marked.isEmpty()) {
        // The list is marked for the cheque's copy while its panel is open.
        db::Query m(&hub_.Tmp);
        for (const QString& r : listed)
            if (m.exec(u"insert into marca (marca) values ("_s + db::quote(r) + u')'))
                chequeAddedMarks_ << r;
    }
    const double amount = row.amount();
    findChild<QLabel*>(u"NomeConta"_s)->setText(row.clienteConta);
    findChild<QLabel*>(u"ValorCheque"_s)->setText(chequeAmountText(amount));
    const bool expected = !(row.valorReal > 0);
    findChild<QLabel*>(u"ValorExtenso1"_s)
        ->setText(u"( "_s + shell::SpellAmount(amount)
                  + (expected ? u" )x.x.x.x.x.x.x.x.x.x.x.x.x.x.x"_s : u" )x.x.x.x.x.x.x.x.x.x.x.x.x.x."_s));
    // An unpaid row has no payment date yet, so its cheque is dated on the due date.
    const QDate when = row.pagamento.isValid() ? row.pagamento : row.vencimento;
    // The month is named in Brazilian Portuguese whatever the language of the system. The fixed
    // runs of spaces keep day, month and year apart.
    findChild<QLabel*>(u"DataCheque"_s)
        ->setText(when.toString(u"dd"_s) + QString(22, u' ') + QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(when.month())
                  + QString(13, u' ') + when.toString(u"yyyy"_s));
    tick(u"CkChequeNominal"_s)->setChecked(false);
    field(u"ChequeNominal"_s)->clear();
    showPanel(emitirCheque_, tick(u"CkChequeNominal"_s));
}

// Checks the request, then takes one of two ways. Without printing, the cheque is booked at once
// and the panel closes. With printing, the printing panel is filled and opened and nothing has
// been booked when this method ends.
void TCprContas::SigaChequeClick()
{
    // Checks one control for content, be it a line edit or a combo box, and stops at the first
    // that is blank, as refuse leaves the handler. The order of the calls below is thus the order
    // in which the user hears of missing fields.
    auto need = [this](const char16_t* name, const char16_t* message) {
        QWidget* w = findChild<QWidget*>(QString::fromUtf16(name));
        QString text;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            text = c->currentText();
        if (text.trimmed().isEmpty())
            refuse(QString::fromUtf16(message), w, true);
    };
    need(u"ChequeCartao", u"Número do Cheque / Cartão não pode Ficar em Branco. !!!");
    need(u"ChequeFormaPagamento", u"A Forma de Pagamento do Cheque tem que ser Preenchida !!!");
    // The same settings as for a difference on payables: the cost fields are demanded unless the
    // setting begins with "F".
    if (!shell::cfg::text(hub_.settings, shell::cfg::principalobrigap).startsWith(u'F'))
        need(u"ChequeCustoPrincipal", u"Centro de Resultado não pode Ficar em Branco !!!");
    if (!shell::cfg::text(hub_.settings, shell::cfg::secundarioobrigap).startsWith(u'F'))
        need(u"ChequeCustoSecundario", u"Plano de Contas não pode Ficar em Branco !!!");
    need(u"ChequeConta", u"A conta do Cheque tem que ser Preenchida !!!");
    if (shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa))
        need(u"EmpresaChequeCb", u"Empresa do cheque deve ser preenchida !!!");
    // The rows are paid on the cheque's date: a blank or mistyped one would
    // leave them paid on none (or on a date of no calendar).
    QLineEdit* date = field(u"ChequeDataPagamento"_s);
    shell::ValidateDateText(date->text(), u"a Data do Pagamento"_s, date);
    // Asked before either way, so that no cheque is printed for rows that the booking would
    // refuse.
    checkCheque();
    if (!tick(u"ImprimaCheque"_s)->isChecked()) {
        // A failed booking leaves by refuse, so the panel closes only after the cheque is written.
        // BaixaCheque reads the list again itself.
        BaixaCheque();
        SaidaObjetos();
        return;
    }
    // Added up again from chequeRows_ rather than read back from the text field, which holds a
    // rounded and formatted figure.
    double total = 0;
    for (const LedgerEntry& r : chequeRows_)
        total += r.amount();
    const QDate typed = panelDate(field(u"ChequeDataPagamento"_s));
    const QDate when = typed.isValid() ? typed : dm_->today();
    findChild<QLabel*>(u"NomeConta"_s)->setText(box(u"ChequeConta"_s)->currentText());
    findChild<QLabel*>(u"ValorCheque"_s)->setText(chequeAmountText(total));
    findChild<QLabel*>(u"ValorExtenso1"_s)->setText(u"( "_s + shell::SpellAmount(total) + u" )x.x.x.x.x.x.x.x.x.x.x.x.x.x."_s);
    findChild<QLabel*>(u"DataCheque"_s)
        ->setText(when.toString(u"dd"_s) + QString(22, u' ') + QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(when.month())
                  + QString(13, u' ') + when.toString(u"yyyy"_s));
    tick(u"CkChequeNominal"_s)->setChecked(false);
    field(u"ChequeNominal"_s)->clear();
    // Hidden, not emptied: BaixaCheque still reads the request from the controls of this panel.
    // They must keep their contents until the cheque is booked.
    cheque_->hide();
    showPanel(emitirCheque_, tick(u"CkChequeNominal"_s));
}

// Runs the operation's checks without writing. A refusal that names a field takes the user there;
// one about the rows themselves names none and goes back to the list.
void TCprContas::checkCheque()
{
    if (const std::optional<OperationRefusal> refusal = ops().chequeCheck(chequeRows_, readPanel(cheque_, chequeLines())))
        refuse(refusal->text, refusal->field.isEmpty() ? static_cast<QWidget*>(grid_) : findChild<QWidget*>(refusal->field));
}

// Books the cheque for chequeRows_ with the data in the request panel, and shows the result in the
// list. It leaves by refuse if the operation refuses or the write fails, so code after a call runs
// only for a booked cheque.
void TCprContas::BaixaCheque()
{
    // Read from the panel even after it gave way to the printing panel: the
    // company box counts as shown unless the shop has one company.
    const ChequeResult result = ops().settleByCheque(chequeRows_, readPanel(cheque_, chequeLines()));
    if (result.refusal)
        refuse(result.refusal->text, grid_);
    // The operation can fail without a database message; a general text then stands in, so the
    // user does not get an empty box.
    if (!result.written)
        refuse(data::moduleOf(hub_).lastWriteError.isEmpty() ? u"O Cheque não foi lançado."_s
                                                              : data::moduleOf(hub_).lastWriteError,
               field(u"ChequeCartao"_s), true);
    // The list shows the cheque row and the rows it paid.
    CondicaoFiltro += u" or recpag.recno="_s + db::quote(result.recno);
    // The exchange empties chequeRows_, so the same rows cannot be paid by a second call. Each
    // paid row is added to the filter by its recno, as the cheque row was above, and taken off the
    // screen's list of marks.
    for (const LedgerEntry& e : std::exchange(chequeRows_, {})) {
        CondicaoFiltro += u" or recpag.recno="_s + db::quote(e.recno);
        markedHere_.removeAll(e.recno);
    }
    // Comes after the filter is complete, since this reload is what makes the added rows appear.
    AbrirContas(OrdemLista);
    TituloFormulario();
}

} // namespace finance::internal
