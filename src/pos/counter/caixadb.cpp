/*
 * Owns the counter's datasets and the rules that run when their rows change. The constructor
 * registers the queries by name through add(), checks that the two workstation tables of the sale
 * open, sets the display masks and attaches the event handlers. From then on control arrives
 * through those events: posting an instalment or a sale, deleting a serial or scrolling a total
 * calls back into the object, which checks or completes the row or reloads the sets that depend on
 * it. A refusal ends in quietAbort(), which the handlers count on not to return.
 */
#include "pos/common/counterdata.h"
#include "pos/presale/prevenda.h"
#include "pos/api/paymentrules.h"
#include "pos/common/cancelamentovenda.h"
#include "pos/common/counterhelpers.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/drive.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/panels.h"
#include "shell/routines/conversions.h"
#include <QDate>
#include <QDir>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

// Static members: the three strings are shared between instances and keep their values after a
// TCaixaDb is destroyed.
QString TCaixaDb::LastGlassCode;
QString TCaixaDb::LastGlassDescription;
QString TCaixaDb::PendingCancelNumber;

namespace {

// Puts the configured nickname directly before the text, so the text brings its own separator, as
// in ", não são permitidos...".
QString withNickname(const shell::HubContext& hub, const QString& text)
{
    return shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + text;
}

} // namespace

// Builds the query on the heap and keeps it in datasets_, so the returned reference stays good
// while the map grows. Registering the same name again would destroy the earlier query and leave
// references to it dangling.
db::Query& TCaixaDb::add(const QString& name, const QString& table, db::Connection& connection, const QString& order)
{
    auto q = std::make_unique<db::Query>(&connection);
    // Stores the statement without opening it; FormaPag, for example, gets "select * from formapag
    // order by descricao".
    q->sql = u"select * from "_s + table + (order.isEmpty() ? QString() : u" order by "_s + order);
    db::Query& ref = *q;
    datasets_[name.toLower()] = std::move(q);
    // The label comes from comparing addresses, so the caller has to pass the hub's own connection
    // object; one that is neither ZivaraRede nor ZivaraLocal is labelled scratch.
    databases_[name.toLower()] = &connection == &hub_.ZivaraRede ? u"network"_s
                                 : &connection == &hub_.ZivaraLocal ? u"workstation"_s
                                                                    : u"scratch"_s;
    return ref;
}

// add() uses hub_ and fills both maps while the initialiser list is still running. Members are
// built in declaration order, so those three must stay declared ahead of the dataset references.
TCaixaDb::TCaixaDb(shell::HubContext& hub, CounterView* view)
    : hub_(hub),
      view_(view),
      ItBalcao(add(u"ItBalcao"_s, u"itbalcao"_s, hub.ZivaraLocal)),
      CfBalcao(add(u"CfBalcao"_s, u"cfbalcao"_s, hub.ZivaraLocal)),
      PagarTmp(add(u"PagarTmp"_s, u"pagartmp"_s, hub.Tmp)),
      SerialTmp(add(u"SerialTmp"_s, u"serialtmp"_s, hub.Tmp)),
      VendaX(add(u"VendaX"_s, u"venda"_s, hub.ZivaraRede)),
      // The payment forms and tax codes: the workstation's own copies when
      // a fiscal printer is configured here, else the shop's forms.
      FormaPag(add(u"FormaPag"_s, u"formapag"_s,
                   shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).isEmpty() ? hub.ZivaraRede : hub.ZivaraLocal, u"descricao"_s)),
      Tributo(add(u"Tributo"_s, u"tributo"_s, hub.ZivaraLocal)),
      Empresa(add(u"Empresa"_s, u"empresa"_s, hub.ZivaraRede, u"descricao"_s))
{
    // The sale in progress lives in the workstation's own tables: without
    // them the counter has nothing to work on.
    if (!hub.ZivaraLocal.connected() || !hub.Tmp.connected())
        throw CaixaDbError("the workstation database is not connected");
    // With "limit 0" the probe fetches no rows and just proves that the table can be opened.
    // Throwing here means no half-working object is ever handed out.
    for (const QString& table : {u"itbalcao"_s, u"cfbalcao"_s}) {
        db::Query probe;
        if (!hub.sql().OpenQueryRetrying(probe, hub.ZivaraLocal, u"select * from "_s + table + u" limit 0"_s, false))
            throw CaixaDbError(("the table " + table + " cannot be opened").toStdString());
    }

    add(u"Vidro"_s, u"vidro"_s, hub.Tmp);
    add(u"Estoque"_s, u"estoque"_s, hub.ZivaraRede);
    // A second query over estoque, with its own current row, so moving in one does not move the
    // other.
    add(u"EstoqueImagem"_s, u"estoque"_s, hub.ZivaraRede);
    add(u"Unidade"_s, u"unidade"_s, hub.ZivaraRede);
    add(u"Kit"_s, u"kit"_s, hub.ZivaraRede);
    add(u"Serie"_s, u"serie"_s, hub.ZivaraRede);
    add(u"Dolar"_s, u"dolar"_s, hub.ZivaraRede);
    add(u"Grupo"_s, u"grupo"_s, hub.ZivaraRede);
    add(u"SubGrupo"_s, u"subgrupo"_s, hub.ZivaraRede);
    add(u"Cliente"_s, u"cliente"_s, hub.ZivaraRede, u"fantasia"_s);
    add(u"Vendedor"_s, u"vendedor"_s, hub.ZivaraRede, u"Nome"_s);
    add(u"Estado"_s, u"estado"_s, hub.ZivaraRede);
    add(u"Contador"_s, u"contador"_s, hub.ZivaraRede);
    // VendaDetX, Detalhe and OrDet read the same table through three independent queries.
    add(u"VendaDetX"_s, u"vendadet"_s, hub.ZivaraRede);
    add(u"Detalhe"_s, u"vendadet"_s, hub.ZivaraRede);
    add(u"OrDet"_s, u"vendadet"_s, hub.ZivaraRede);
    add(u"Transito"_s, u"transito"_s, hub.ZivaraRede);
    add(u"ItTrans"_s, u"ittrans"_s, hub.ZivaraRede);
    add(u"RecPag"_s, u"recpag"_s, hub.ZivaraRede, u"documento"_s);
    add(u"Caixa"_s, u"caixa"_s, hub.ZivaraRede);
    add(u"Apurado"_s, u"apurado"_s, hub.ZivaraRede);
    add(u"ApuradoDet"_s, u"apuradodet"_s, hub.ZivaraRede);
    // Reads the network's moviment table, whereas the dataset named Moviment below reads the table
    // of that name in the scratch database.
    add(u"VendaPetrax"_s, u"moviment"_s, hub.ZivaraRede);
    add(u"Tanque"_s, u"tanque"_s, hub.ZivaraRede);
    add(u"Bomba"_s, u"bomba"_s, hub.ZivaraRede);
    add(u"FimDia"_s, u"fimdia"_s, hub.Tmp);
    add(u"Sangria"_s, u"sangria"_s, hub.Tmp);
    add(u"ReceTmp"_s, u"recetmp"_s, hub.Tmp);
    // The plain select is a starting point: the scroll handlers of Sangria and MoviTot reopen this
    // dataset with their own filter.
    add(u"Moviment"_s, u"moviment"_s, hub.Tmp);
    add(u"MoviTot"_s, u"movitot"_s, hub.Tmp);
    add(u"TotPri"_s, u"totpri"_s, hub.Tmp, u"custoprincipal"_s);
    add(u"DetTmp"_s, u"detalhe"_s, hub.Tmp);
    add(u"DetalheTmp"_s, u"detalhe"_s, hub.Tmp);
    add(u"ServicoTmp"_s, u"servico"_s, hub.Tmp);

    // 1. The exchange folders of the TEF managers (errors ignored).
    for (const char* folder : {"\\disktef", "\\disktef\\dir_soli", "\\disktef\\dir_resp", "\\bcard", "\\bcard\\req",
                               "\\bcard\\resp"})
        QDir().mkpath(os::mapWindowsPath(QString::fromLatin1(folder)));

    // 2. Money fields in the hub's money mask.
    const QString money = shell::cfg::text(hub.settings, shell::cfg::DisplayFinanceiro);
    // Keys have the form "dataset.field" in lower case, which is how displayFormat() looks them
    // up.
    for (const char* f : {"Estoque.PRECOVENDA", "Estoque.PRECOPROMOCAO", "Estoque.PRECOREVENDA",
                          "Estoque.PRECOPROMOCAOREVENDA", "ItBalcao.PRECOVENDA", "ItBalcao.TOTAL", "CfBalcao.DESCONTO",
                          "CfBalcao.PAGAMENTO1", "CfBalcao.PAGAMENTO2", "CfBalcao.PAGAMENTO3", "CfBalcao.PAGAMENTO4"})
        displayFormats_[QString::fromLatin1(f).toLower()] = money;
    for (const char* f : {"ItBalcao.VLDESCONTO", "ItBalcao.VLACRESCIMO"})
        displayFormats_[QString::fromLatin1(f).toLower()] = u"#,##0.00"_s;
    for (const char* f : {"ItBalcao.DESCONTO", "ItBalcao.ACRESCIMO"})
        displayFormats_[QString::fromLatin1(f).toLower()] = u"0.00"_s;
    // With another setting no entry is made for the quantity, and displayFormat() returns an empty
    // string for it.
    if (shell::cfg::text(hub.settings, shell::cfg::Decimais) == u"4"_s)
        displayFormats_[u"itbalcao.qtde"_s] = u"0.0000"_s;

    // Every rule of the datasets' events.
    PagarTmp.events.beforePost = [this](db::Query&) { PagarTmpBeforePost(); };
    // A deleted serial changes the total as much as a posted one does, so both events recalculate
    // it. The lambdas capture this, which is why the destructor has to clear them.
    SerialTmp.events.afterPost = [this](db::Query&) { RecalculaSerial(); };
    SerialTmp.events.afterDelete = [this](db::Query&) { RecalculaSerial(); };
    SerialTmp.events.beforeDelete = [this](db::Query&) { SerialTmpBeforeDelete(); };
    VendaX.events.beforePost = [this](db::Query&) { VendaBalcaoBeforePost(); };
    installSaleDeleteRules(*this, hub, view);
    // The same handler serves both sides of the move; its run after the scroll is the one that
    // leaves the dependent sets on the row arrived at.
    dataset(u"Sangria"_s).events.beforeScroll = [this](db::Query&) { SangriaBeforeScroll(); };
    dataset(u"Sangria"_s).events.afterScroll = [this](db::Query&) { SangriaBeforeScroll(); };
    dataset(u"MoviTot"_s).events.afterScroll = [this](db::Query&) { MoviTotScroll(); };
}

// The body runs before the members are destroyed, so a query that closes during destruction can no
// longer call a handler on an object that is being taken apart.
TCaixaDb::~TCaixaDb()
{
    for (auto& [name, q] : datasets_)
        q->events = {};
}

db::Query& TCaixaDb::dataset(const QString& name) const
{
    const auto it = datasets_.find(name.toLower());
    // An unknown name is a programming error and throws, unlike databaseOf() and displayFormat(),
    // which answer with an empty string.
    if (it == datasets_.end())
        throw db::Error(("TCaixaDb has no dataset " + name).toStdString());
    return *it->second;
}

QString TCaixaDb::databaseOf(const QString& name) const { return databases_.value(name.toLower()); }

QString TCaixaDb::displayFormat(const QString& f) const { return displayFormats_.value(f.toLower()); }

void TCaixaDb::NaoAltera() { ui::quietAbort(); }
void TCaixaDb::AborteInclusao() { ui::quietAbort(); }

// Takes the text typed into a payment field of CfBalcao, whose row must already be in edit. The
// parsed number serves for the sign check alone; what gets stored is the text itself.
void TCaixaDb::PagamentoVindoBalcao(const QString& field, const QString& text)
{
    const double value = shell::ParseFloatText(text);
    if (value < 0) {
        ui::ShowMessageBox(withNickname(hub_, u", não são permitidos valores negativos !!!"_s), u"Alerta"_s,
                           u"ERRO"_s, 0, ui::clRed);
        // Cancelling first drops the pending changes of the whole row, not just the refused value.
        CfBalcao.cancel();
        ui::quietAbort();
    }
    // A blank entry is stored as a zero amount, so the field does not end up empty.
    const QString stored = text.trimmed().isEmpty() ? u"0,00"_s : text;
    // Without a view the preview panel counts as hidden, so the confirmation is still asked for.
    if (CfBalcao.fieldByName(u"TipoVenda"_s).asString() == u"Balcão"_s && !(view_ && view_->previewPanelVisible())) {
        const QString answer =
            ui::ShowMessageBox(u"Se vc alterar este campo o sistema recalculará todos os dados do Pagamento vindas do "
                               u"Balcão. Confirma ?"_s,
                               u"Atenção !!!"_s, u"?"_s, 0, ui::clYellow);
        if (answer != u"SIM"_s)
            return;  // the typed value is dropped
        // Clearing TipoVenda records that the payment no longer follows the Balcão data, so the
        // next change on this row does not ask again. The post saves that mark, and the new edit
        // is needed for the assignment below.
        CfBalcao.fieldByName(u"TipoVenda"_s).setAsString(QString());
        CfBalcao.post();
        CfBalcao.edit();
    }
    CfBalcao.fieldByName(field).setAsString(stored);
}

void TCaixaDb::PagarBalcaoDataPagamentoSetText(const QString& text)
{
    // The empty date mask needs its own comparison because trimming it still leaves the slashes.
    // Removing the date also sets ValorReal to zero, so no paid amount remains without a payment
    // date.
    if (text == u"  /  /  "_s || text.trimmed().isEmpty()) {
        PagarTmp.fieldByName(u"DataPagamento"_s).setNull();
        PagarTmp.fieldByName(u"ValorReal"_s).setAsFloat(0);
        return;
    }
    PagarTmp.fieldByName(u"DataPagamento"_s).setAsString(text);
}

void TCaixaDb::PagarTmpBeforePost()
{
    // Submits the one instalment being posted, judged against today's date. FormaPag's connection
    // is passed so that the check uses the database the payment forms come from: the workstation's
    // with a fiscal printer configured, otherwise the network's.
    if (const auto refusal =
            pos::instalmentRefusal(hub_, *FormaPag.connection(),
                                   {{PagarTmp.fieldByName(u"FormaPagamento"_s).asString(),
                                     PagarTmp.fieldByName(u"DataVencimento"_s).asDate()}},
                                   QDate::currentDate())) {
        ui::ShowMessageBox(refusal->text, u"Atenção !!!"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
}

void TCaixaDb::RecalculaSerial()
{
    if (view_)
        view_->TotalSerial();
}

// Puts a serial back into serie before its row leaves the list; it has to run before the delete
// because it still reads CodigoFornecedor and Codigo from that row. In Expedição mode the row goes
// without touching stock.
void TCaixaDb::SerialTmpBeforeDelete()
{
    if (view_ && view_->modeTitle() == u"Expedição"_s)
        return;
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    const QString serial = SerialTmp.fieldByName(u"CodigoFornecedor"_s).asString();
    // The serial leaves the list only once it is back in stock: a table the
    // server refuses keeps it there, the cashier told.
    const auto stop = [&](const QString& refusal) {
        ui::ShowMessageBox(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + u", "_s + refusal + u"; o Serial [ "_s
                               + serial + u" ] continua na lista !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    };
    db::Query inStock;
    // A failed read must not pass for "not in stock", since that would lead on to the insert
    // below; stop() ends the delete instead.
    if (!hub_.sql().OpenQueryRetrying(inStock, hub_.ZivaraRede,
                                      u"select recno from serie where codigobarra="_s + db::quote(serial)
                                          + u" and empresa="_s + db::quote(company),
                                      false))
        stop(shell::TableUnread(u"serie"_s, inStock.lastErrorText(), false));
    // Already in stock for this company: the delete goes ahead, and a second insert would
    // duplicate the serial.
    if (!inStock.isEmpty())
        return;
    db::Query bought;
    if (!hub_.sql().OpenQueryRetrying(bought, hub_.ZivaraRede,
                                      u"select empresa,numero from seriecp where codigobarra="_s + db::quote(serial)
                                          + u" and empresa="_s + db::quote(company),
                                      false))
        stop(shell::TableUnread(u"seriecp"_s, bought.lastErrorText(), false));
    // With no purchase record there is nothing to rebuild the stock row from, so the serial is
    // simply removed from the list.
    if (bought.isEmpty())
        return;
    // The row is joined from two sources: empresa and numero from the purchase record, codigo from
    // the list row being deleted.
    if (!hub_.sql().ExecNetworkSql(u"insert into serie (empresa,codigobarra,codigo,numero)  values ("_s
                                   + db::quote(bought.fieldByName(u"empresa"_s).asString()) + u","_s + db::quote(serial) + u","_s
                                   + db::quote(SerialTmp.fieldByName(u"Codigo"_s).asString()) + u","_s
                                   + db::quote(bought.fieldByName(u"numero"_s).asString()) + u")"_s))
        stop(shell::TableUnwritten(u"serie"_s, {}, false));
}

void TCaixaDb::VendaBalcaoBeforePost()
{
    // A number is drawn just when the row has none, so posting the same document again keeps its
    // number.
    if (VendaX.fieldByName(u"Numero"_s).asString().trimmed().isEmpty()) {
        // The kinds the counter numbers here; a quote takes the fiscal
        // pre-sale's number. Sales, service orders and quotes are the last
        // document of the till.
        using K = data::MovementKind;
        // Pairs a document kind with whether its number is also remembered in the LastBuy setting.
        struct Numbered {
            K kind;
            bool lastBuy;
        };
        static const Numbered numbered[] = {
            {K::DevolucaoCliente, false}, {K::Expedicao, false}, {K::Venda, true}, {K::OS, true}, {K::Orcamento, true}};
        // The lookup gives null for a Tipo it does not know; such a row, or one of a kind outside
        // the table, is posted without a number from here.
        const data::DocumentKind* kind = data::documentKindOfTipo(VendaX.fieldByName(u"Tipo"_s).asString());
        for (const Numbered& n : numbered) {
            if (!kind || kind->id != n.kind)
                continue;
            // A quote replaces the code with "DAV" but keeps the header of its own kind.
            const QString code = n.kind == K::Orcamento ? u"DAV"_s : kind->code.toString();
            const QString number = data::moduleOf(hub_).GeraNumero(VendaX.fieldByName(u"Empresa"_s).asString(), code,
                                                                 kind->header.toString(),
                                                                 view_ ? view_->tillNumber() : QString());
            VendaX.fieldByName(u"Numero"_s).setAsString(number);
            if (n.lastBuy)
                shell::cfg::setText(hub_.settings, shell::cfg::LastBuy, number);
            break;
        }
    }
    // Runs after the numbering so that a blank Placa can take a number drawn a moment ago. Tables
    // without the column are skipped, and a Placa already filled in is kept.
    if (VendaX.hasField(u"Placa"_s) && VendaX.fieldByName(u"Placa"_s).asString().isEmpty()) {
        const QString number = VendaX.fieldByName(u"Numero"_s).asString();
        if (shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa) == u"MINAS GERAIS"_s && number.contains(data::kind::Quote))
            VendaX.fieldByName(u"Placa"_s).setAsString(minasNumber(number));
        else
            VendaX.fieldByName(u"Placa"_s).setAsString(number);
    }
}

// Reloads Moviment by Documento and ReceTmp by CustoPrincipal, both from the DOCUMENTO of the
// current Sangria row. With no current row the two sets stay as they are.
void TCaixaDb::SangriaBeforeScroll()
{
    db::Query& sangria = dataset(u"Sangria"_s);
    if (!sangria.isOpen() || sangria.isEmpty())
        return;
    const QString document = db::quote(sangria.fieldByName(u"DOCUMENTO"_s).asString());
    hub_.sql().OpenQueryRetrying(dataset(u"Moviment"_s), hub_.Tmp, u"Select * from moviment Where Documento="_s + document,
                                 false);
    hub_.sql().OpenQueryRetrying(dataset(u"ReceTmp"_s), hub_.Tmp,
                                 u"Select * from recetmp Where CustoPrincipal="_s + document, false);
}

void TCaixaDb::MoviTotScroll()
{
    // Reloads the same Moviment dataset that the Sangria handler uses, so its content follows
    // whichever of the two was scrolled last.
    db::Query& total = dataset(u"MoviTot"_s);
    if (!total.isOpen() || total.isEmpty())
        return;
    hub_.sql().OpenQueryRetrying(dataset(u"Moviment"_s), hub_.Tmp,
                                 u"select * from moviment where Descricao="_s
                                     + db::quote(total.fieldByName(u"DESCRICAO"_s).asString()) + u" order by Grupo"_s,
                                 false);
}

// Adds a signed amount to the remaining credit and shows the balance: 100 left and an amount of
// -30 store 70. A stored value that is blank or zero is left unchanged, though the balance is
// still shown.
void TCaixaDb::MostraLimite(double amount)
{
    double remaining = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::LimiteRestante));
    if (remaining != 0) {
        remaining += amount;
        // The lower bound of 0 keeps a negative Decimais setting from reaching the formatter as a
        // count of decimals.
        shell::cfg::setText(hub_.settings, shell::cfg::LimiteRestante,
                        shell::FormatNumberText(remaining, std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais))));
    }
    if (view_)
        view_->showBalance(u"Saldo = "_s + shell::cfg::text(hub_.settings, shell::cfg::LimiteRestante));
}

void TCaixaDb::MostraZiviredi()
{
    if (!view_)
        return;
    // The hub's picture of the program (errors leave the picture empty).
    view_->showPlainPicture(hub_.panels().titlePicture());
}

} // namespace pos::internal
