// The workshop screen's lifecycle: a new order or budget with its proposed
// number, finding a document by its number, save, cancel, items, deletion
// under the rights, the plate box and the discount percent.
#include "workshop/oficinaservico.h"
#include "workshop/oficinainterno.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "workshop/oficinapendente.h"
#include <QComboBox>
#include <map>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace workshop::internal {

using namespace Qt::StringLiterals;
namespace cfg = shell::cfg;

namespace {
// Takes one document at a time through its life on the screen, with the header in db_->Os and its
// lines in db_->OsDetalhe. Handlers that bring in a document put its number in the box, open the
// datasets and then call OsNumeroExit, which reads the kind from the number's first two characters
// and sets up title, rights and price column. focoCabecalho_ tells whether the header or the lines
// are being worked on, and saving and deleting follow it. Handlers that add lines go through
// DbgVendaEnter first, which saves the header. Refusals end in ui::quietAbort, and the code after
// it counts on not being reached.
constexpr qint64 kMaiorNumero = 99999999;
}

QString TOficinaServico::ano() const
{
    const QDate hoje = shell::ParseDateText(cfg::get(hub_.settings, cfg::DataDisplay));
    // Two digits of the program's own date, so 2031 gives "31" and 2005 gives "05". When the
    // setting holds no valid date, the machine's date is used, so a number always gets a year.
    return shell::FormatZeroPadded((hoje.isValid() ? hoje : QDate::currentDate()).year() % 100, 2);
}

// The number the box proposes for a new document of the kind: the order's
// counter (from the first order number on), the budget's counter plus one;
// with similar numbering, the larger of the two counters.
void TOficinaServico::proporNumero(const QString& tipo)
{
    // With several companies each has its counters in its own row of empresa; otherwise the single
    // row of contador serves. The counters are only read here, not advanced. A failed query or a
    // missing row leaves both at 0, and the rules below still give a number.
    const bool multi = cfg::get(hub_.settings, cfg::MultiEmpresa);
    db::Query c(&hub_.ZivaraRede);
    qint64 os = 0, orc = 0;
    if (multi) {
        if (c.open(u"select numeroordemservico,numeroorcamento from empresa where descricao="_s + db::quote(empresa()) + u" limit 1"_s)
            && !c.isEmpty()) {
            os = c.field(0).asInteger();
            orc = c.field(1).asInteger();
        }
    } else if (c.open(u"select os,orcamento from contador limit 1"_s) && !c.isEmpty()) {
        os = c.field(0).asInteger();
        orc = c.field(1).asInteger();
    }
    qint64 valor;
    if (tipo == data::kind::ServiceOrder) {
        // With counters at 120 for orders and 135 for budgets, similar numbering proposes 135 for
        // an order; separate numbering proposes 120.
        valor = opcoes_.numeracaoSimilar ? std::max(os, orc) : os;
        if (valor < opcoes_.numeroOsInicial)
            valor = opcoes_.numeroOsInicial;
        // The number has room for eight digits. The cap comes after the first-number rule, so it
        // also holds when the configured first number is too large.
        valor = std::min(valor, kMaiorNumero);
    } else {
        // The budget adds one to the counter while the order above takes it as it stands: with the
        // same 120 and 135, a budget gets 136 under either numbering.
        valor = (opcoes_.numeracaoSimilar ? std::max(os, orc) : orc) + 1;
    }
    // The kind has to come first, because OsNumeroExit and the buttons recognise the document by
    // it. A value of 135 in 2031 gives the kind followed by "-00000135/31".
    setNumero(tipo + u"-"_s + shell::FormatZeroPadded(valor, 8) + u"/"_s + ano());
}

void TOficinaServico::novoCabecalho(const QString& tipo)
{
    // The company is demanded only where its box is shown, and before anything is cancelled, so a
    // refusal here leaves the open document as it was.
    if (CbEmpresa->isVisible() && CbEmpresa->currentText().trimmed().isEmpty()) {
        ui::ShowMessageBox(nick() + u" você está usando o sistema Multi-Empresa defina primeiro a Empresa !!!"_s, u"Atenção"_s,
                           u"ERRO"_s, 0, ui::clRed);
        CbEmpresa->setFocus();
        ui::quietAbort();
    }
    // Unsaved changes are dropped, not saved, with the line before the header it belongs to. Both
    // are out of edit before the datasets are opened again.
    for (db::Query* d : {&db_->OsDetalhe, &db_->Os})
        if (d->isOpen() && db::editing(*d))
            d->cancel();
    setNumero(tipo + u"-________/__"_s);
    // "--" stands in for a number: the header is opened here just to have a dataset to append the
    // new row to.
    db_->AbrirDocumento(empresa(), u"--"_s);
    db_->Os.append();
    db_->MontaDetalhe(0, u"recno"_s);
    if (!config_.clientePadrao.isEmpty())
        db_->Os.fieldByName(u"CLIENTE"_s).setAsString(config_.clientePadrao);
    proporNumero(tipo);
    CbEmpresa->setEnabled(true);
    HabilitaDesabilita(u"Habilita"_s);
    // This call reads the kind from the box, so it has to come after proporNumero has filled it.
    OsNumeroExit();
}

void TOficinaServico::OSNovoClick()
{
    novoCabecalho(data::kind::ServiceOrder);
    focar(u"CbTipo"_s);
}

void TOficinaServico::ORNovoClick()
{
    novoCabecalho(data::kind::Quote);
    DbPlaca->setFocus();
}

bool TOficinaServico::localizar(const QString& n)
{
    // Changes not yet saved are given up even if the number asked for turns out not to exist.
    // Callers that want to keep them must save first.
    for (db::Query* d : {&db_->OsDetalhe, &db_->Os})
        if (d->isOpen() && db::editing(*d))
            d->cancel();
    setNumero(n);
    // The false result is how OsNumeroEnter and DbPlacaEnter learn that there is no such document;
    // the box keeps the number that was looked for.
    return db_->AbrirDocumento(empresa(), numero());
}

void TOficinaServico::OsNumeroEnter()
{
    // A number not found stops here, so the title, the rights and the price column are not
    // switched for a document that did not open.
    if (!localizar(numero())) {
        ui::ShowMessageBox(nick() + u", Ordem de Serviço / Orçamento Número [ "_s + empresa() + u" "_s + numero()
                               + u" ] não encontrada !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    OsNumeroExit();
    focar(u"CbTipo"_s);
}

void TOficinaServico::OsNumeroEntrou()
{
    // Going into the number box means leaving the document: the header becomes the side being
    // worked on, unsaved changes are dropped and the screen is disabled until OsNumeroExit enables
    // it again.
    focoCabecalho_ = true;
    for (db::Query* d : {&db_->OsDetalhe, &db_->Os})
        if (d->isOpen() && db::editing(*d))
            d->cancel();
    HabilitaDesabilita(u"Desabilita"_s);
}

void TOficinaServico::OsNumeroExit()
{
    // A number that begins with neither kind skips the whole block, and the title and rights of
    // the previous document stay in place.
    const QString tipo = numero().left(2);
    const bool orcamento = tipo == data::kind::Quote;
    if (orcamento || tipo == data::kind::ServiceOrder) {
        // The release of a customer's pending debts is taken back each time a document is taken
        // up, so it has to be given again for the next one.
        db_->PendenciaLiberada = false;
        OsFiscal->setVisible(!orcamento);
        LbFiscal->setVisible(!orcamento);
        setWindowTitle(orcamento ? u"Automação de Oficina / Assistência Técnica - Orçamento"_s
                                 : u"Automação de Oficina / Assistência Técnica - Ordem de Serviço"_s);
        // Conversion is offered for a budget alone, and then only with the screen's right to
        // convert.
        Converter->setEnabled(orcamento && tela_.orcamentoConverter);
        // The unit price is typed only with the kind's price right.
        const bool preco = orcamento ? hub_.rights().UserHasRight(u"oficinaorcamentovalor"_s)
                                     : hub_.rights().UserHasRight(u"oficinaordemservicovalor"_s);
        // The columns are worked on as a copy, which takes effect in the grid when setColumns
        // hands it back.
        std::vector<ui::GridColumn> cols = itens_->columns();
        for (ui::GridColumn& c : cols)
            if (c.field == u"PRECOVENDA"_s)
                c.editable = preco;
        itens_->setColumns(std::move(cols));
    }
    // This is what the trimmed mask looks like with nothing typed in it; an untouched box must not
    // enable the fields.
    if (numero().trimmed() != u"-        /"_s)
        HabilitaDesabilita(u"Habilita"_s);
}

// ------------------------------------------------------------------ save, cancel, items

void TOficinaServico::GravarClick()
{
    // A value still held by the grid's editor has to reach the dataset before its state is
    // examined, or the last cell typed would be left out of the save.
    itens_->runPendingEdits();
    // The button saves one side per click: the header while it is being worked on, otherwise the
    // current line.
    db::Query& d = focoCabecalho_ ? db_->Os : db_->OsDetalhe;
    // The empty line the grid opened after the last one is no line to save.
    if (&d == &db_->OsDetalhe && d.isOpen() && d.state() == db::DatasetState::Insert && d.textOf(u"CODIGO"_s).trimmed().isEmpty()) {
        d.cancel();
        itens_->reload();
    }
    if (d.isOpen() && db::editing(d)) {
        // The company is part of how lines and header are matched, so a header without one takes
        // the company of the screen before it is stored.
        if (&d == &db_->Os && d.textOf(u"EMPRESA"_s).isEmpty())
            d.fieldByName(u"EMPRESA"_s).setAsString(empresa());
        d.post();
    }
    // The lines are set up again after the header side was saved, even when there was nothing to
    // post.
    if (&d == &db_->Os)
        db_->MontaDetalhe(0, u"recno"_s);
    mostrarCabecalho();
}

void TOficinaServico::CancelarClick()
{
    // Only the line's changes are cancelled; the header's stay as they are. The focus returns to
    // the grid if a line was being typed and goes to the number box if not.
    db::Query& d = db_->OsDetalhe;
    const bool editando = d.isOpen() && db::editing(d);
    if (editando)
        d.cancel();
    itens_->reload();
    if (editando)
        DbgVenda->setFocus();
    else
        OsNumero->setFocus();
}

void TOficinaServico::DbgVendaEnter()
{
    // The right to add lines is asked by kind: a budget uses the flag the screen already holds, an
    // order asks the user's rights each time the grid is entered.
    const bool orcamento = numero().startsWith(data::kind::Quote);
    Incluir->setEnabled(orcamento ? tela_.orcamentoIncluirItens : hub_.rights().UserHasRight(u"servicoitensincluir"_s));
    // The header is saved before a line is touched. The flag turns to the lines only after that,
    // so if saving stops the run, the save button still acts on the header.
    postarCabecalho();
    focoCabecalho_ = false;
}

void TOficinaServico::IncluirClick()
{
    // The Enter key on the last column calls this method directly, without passing through the
    // button, so the button's state has to be tested here as well.
    if (!Incluir->isEnabled() || Incluir->isHidden())
        return;
    if (!db_->Os.isOpen() || db_->Os.isEmpty())
        return;
    DbgVendaEnter();
    db::Query& d = db_->OsDetalhe;
    // The line being typed is saved first: the new one comes after it.
    if (db::editing(d) && !d.textOf(u"CODIGO"_s).trimmed().isEmpty()) {
        d.post();
        mostrarCabecalho();
    }
    // A line already being inserted with no code yet is used again, so repeated clicks do not pile
    // up empty lines.
    if (!db::editing(d))
        d.append();
    itens_->reload();
    focarColuna(u"CODIGO"_s);
}

// ------------------------------------------------------------------ the customer

// "F3 Clientes": the customer chosen in the account screen goes into the header.
void TOficinaServico::VerClienteClick()
{
    cfg::set(hub_.settings, cfg::CampoSenhaLiberacao, u"LiberaPendenciaFinanceira"_s);
    // The choice comes back through this setting. It is emptied first, so closing the account
    // screen without choosing does not bring back an earlier customer.
    cfg::setText(hub_.settings, cfg::VidaCliente, QString());
    struct Volta {
        shell::HubContext& hub;
        // The destructor puts the setting back to its usual value on every way out, including an
        // exception thrown while the account screen is open. The value restored is a fixed one,
        // not the one found on entry.
        ~Volta() { cfg::set(hub.settings, cfg::CampoSenhaLiberacao, u"Supervisor"_s); }
    } volta{hub_};
    shell::Screens::open(hub_, finance::screens::VidaMostrar,
                         {campos_.value(u"CLIENTE"_s)->text(), empresa(), cfg::get(hub_.settings, cfg::VendaContaCliente), QString(),
                          QString(), u"NAO"_s},
                         this);
    escolherCliente(cfg::text(hub_.settings, cfg::VidaCliente).trimmed());
}

void TOficinaServico::escolherCliente(const QString& cliente)
{
    db::Query& os = db_->Os;
    // A header being inserted may still count as empty, so it is accepted by its editing state;
    // otherwise an empty header has no row to receive the name.
    if (cliente.isEmpty() || !os.isOpen() || (os.isEmpty() && !db::editing(os)))
        return;
    const QString placa = DbPlaca->text().trimmed();
    db::Query v(&hub_.ZivaraRede);
    // The question comes up only when the plate is registered and its owner differs from the
    // chosen customer. Any answer but "SIM" leaves the header's customer unchanged.
    if (!placa.isEmpty() && v.open(u"select cliente from veiculos where placa="_s + db::quote(placa) + u" limit 1"_s) && !v.isEmpty()
        && v.field(0).asString() != cliente
        && ui::ShowMessageBox(nick() + u", o Cliente relacionado a ["_s + legendaPlaca() + u"="_s + placa
                                  + u"] está diferente do Cliente da [O.S.] está correto ?"_s,
                              u"Atenção..."_s, u"?"_s, 0, ui::clYellow)
               != u"SIM"_s) {
        focar(u"DbNomeCliente"_s);
        return;
    }
    if (!db::editing(os))
        os.edit();
    // The name stays as an unsaved change of the header; it is stored by the next save or when the
    // user enters the lines.
    os.fieldByName(u"CLIENTE"_s).setAsString(cliente);
    mostrarCabecalho();
}

// ------------------------------------------------------------------ the search

void TOficinaServico::BuscaClick()
{
    CancelarClick();
    db::Query q(&hub_.ZivaraRede);
    // One row is enough to know whether there is anything to search. A query that fails is treated
    // like an empty table.
    if (!q.open(u"select 1 from os limit 1"_s) || q.isEmpty()) {
        ui::ShowMessageBox(nick() + u", Não existe Orçamento/Ordem de Serviço a Pesquisar !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    {
        // The inner block destroys the dialog before CarregarEscolhido opens the document it left
        // in the box.
        TOficinaPendente busca(hub_, *this);
        busca.exec();
    }
    CarregarEscolhido();
}

// The number the search left in the box is loaded.
void TOficinaServico::CarregarEscolhido()
{
    OsNumero->setFocus();
    // With no kind at the start, nothing was chosen, and the screen goes to the same state as when
    // the user enters the number box.
    if (numero().left(2).trimmed().isEmpty()) {
        OsNumeroEntrou();
        return;
    }
    localizar(numero());
    OsNumeroExit();
    focar(u"OsData"_s);
}

// ------------------------------------------------------------------ conversion

void TOficinaServico::ConverterClick()
{
    // A budget still being inserted is let through even though its dataset may count as empty.
    if (!numero().startsWith(data::kind::Quote) || !db_->Os.isOpen() || (db_->Os.isEmpty() && !db::editing(db_->Os)))
        return;
    // The budget's number is copied now, because localizar below replaces the header with the new
    // order and the final message names both.
    const QString orcamento = db_->Os.textOf(u"NUMERO"_s);
    // The flag is up only while the conversion runs. It is lowered on the exception path too,
    // before the error goes on, so a failed conversion does not leave the screen marked as
    // converting.
    convertendo_ = true;
    QString ordem;
    try {
        ordem = db_->ConverterOrcamento();
    } catch (...) {
        convertendo_ = false;
        throw;
    }
    convertendo_ = false;
    // The new order has to be in the box before OsNumeroExit, which would otherwise set the screen
    // up for a budget again.
    localizar(ordem);
    OsNumeroExit();
    Converter->setEnabled(false);
    ComoPagar->setEnabled(tela_.ordemPagamento);
    ui::ShowMessageBox(u"Orçamento ("_s + orcamento + u") Convertido para Ordem de Serviço ("_s + ordem + u")"_s, u"Sucesso"_s,
                       u"OK"_s, 0, ui::clGreen);
    focar(u"OsData"_s);
}

// ------------------------------------------------------------------ deletion

void TOficinaServico::ExcluirClick()
{
    const QString n = numero();
    const bool ordem = n.contains(data::kind::ServiceOrder), orcamento = n.contains(data::kind::Quote);
    // Only the answer "SIM" counts as yes; closing the question in another way keeps the record.
    auto pergunta = [this](const QString& texto) {
        return ui::ShowMessageBox(nick() + texto, u"Responda-me"_s, u"?"_s, 0, ui::clYellow) == u"SIM"_s;
    };
    if (focoCabecalho_) {
        db::Query& os = db_->Os;
        // A header still being inserted has no stored row to delete, so it is refused in the same
        // way as an empty screen.
        if (!os.isOpen() || os.isEmpty() || os.state() == db::DatasetState::Insert) {
            ui::ShowMessageBox(nick() + u", Arquivo está Vazio !!!"_s, u"Operação Incorreta"_s, u"OK"_s, 0, ui::clRed);
            ui::quietAbort();
        }
        if (!((ordem && tela_.ordemExcluir) || (orcamento && tela_.orcamentoExcluir))) {
            const QString chave = ordem ? u"oficinaordemservicoexcluir"_s : u"oficinaOrcamentoExcluir"_s;
            if (!liberar(u"Autorização para Excluir"_s, chave, os.textOf(u"NUMERO"_s)))
                ui::quietAbort();
            if (!pergunta(u", Deseja Realmente Excluir [ "_s + n + u" ] ? "_s))
                ui::quietAbort();
        }
        // Open changes are cancelled first, so the removal acts on the stored row and not on a
        // half-edited one.
        if (os.isOpen() && db::editing(os))
            os.cancel();
        os.remove();
        // The box is emptied and the datasets are opened on the placeholder, so nothing of the
        // removed document stays on the screen to be edited.
        setNumero(QString());
        db_->AbrirDocumento(empresa(), u"--"_s);
        HabilitaDesabilita(u"Desabilita"_s);
        OsNumero->setFocus();
        return;
    }
    db::Query& d = db_->OsDetalhe;
    if (!d.isOpen() || d.isEmpty()) {
        ui::ShowMessageBox(nick() + u", Não Existem Itens Lançados para Excluir !!!"_s, u"Operação Incorreta"_s, u"OK"_s, 0,
                           ui::clYellow);
        ui::quietAbort();
    }
    // For an order the screen's flag decides, for a budget the user's right. Without it, liberar
    // asks for an authorisation recorded against the document's number.
    const bool pode = ordem ? tela_.itensOrdemExcluir : hub_.rights().UserHasRight(u"oficinaorcamentoexcluiritens"_s);
    if (!pode && !liberar(u"Autorização para Excluir Ítem"_s, ordem ? u"servicoitensexcluir"_s : u"oficinaorcamentoexcluiritens"_s,
                          db_->Os.textOf(u"NUMERO"_s)))
        ui::quietAbort();
    // A line that was not stored yet is simply cancelled, with no question, since no saved row is
    // lost.
    if (d.state() == db::DatasetState::Insert) {
        d.cancel();
        itens_->reload();
        return;
    }
    if (!pergunta(u", Deseja Excluir o item [ "_s + d.textOf(u"DESCRICAO"_s) + u" ] ?"_s))
        ui::quietAbort();
    if (db::editing(d))
        d.cancel();
    d.remove();
    mostrarCabecalho();
}

// ------------------------------------------------------------------ the plate

void TOficinaServico::DbPlacaEnter()
{
    const QString placa = DbPlaca->text().trimmed();
    if (placa.isEmpty())
        return;
    db::Query& os = db_->Os;
    const QString rotulo = nick() + u", ["_s + legendaPlaca() + u"="_s + DbPlaca->text() + u"]"_s;
    // The focus goes back to the plate before the run is ended, so the user can correct it at
    // once. The calls below rely on this helper not returning.
    auto recusa = [this](const QString& texto, const QString& legenda) {
        ui::ShowMessageBox(texto, legenda, u"ERRO"_s, 0, ui::clRed);
        DbPlaca->setFocus();
        ui::quietAbort();
    };
    // True when the stored document on the screen is the one named in the box. Its plate then
    // needs no new header and no search for other open documents, only the check of the owner at
    // the end.
    const bool carregado = os.isOpen() && !os.isEmpty() && os.state() != db::DatasetState::Insert
        && os.textOf(u"NUMERO"_s) == numero();
    db::Query v(&hub_.ZivaraRede);
    // The query is run again at each call, because the register opened further down may have
    // created the object meanwhile. The answer stays in v, which the code after each call reads.
    auto objeto = [&] {
        return v.open(u"select placa,cliente from veiculos where placa="_s + db::quote(placa) + u" limit 1"_s) && !v.isEmpty();
    };
    if (carregado) {
        HabilitaDesabilita(u"Habilita"_s);
    } else {
        // One open document per plate, unless the option allows two.
        if (!config_.permiteDuasAbertas) {
            // Open means without a conclusion, whether null or empty. The search covers orders and
            // budgets alike, since both are rows of os.
            db::Query aberta(&hub_.ZivaraRede);
            if (aberta.open(u"select numero from os where placa="_s + db::quote(placa)
                            + u" and (conclusaoservico is null or conclusaoservico='') limit 1"_s)
                && !aberta.isEmpty())
                recusa(rotulo + u" já tem OS/Orçamento aberto =("_s + aberta.field(0).asString()
                           + u") é necessário concluir a OS preenchendo o campo de Conclusão, só assim pode-se lançar outra OS. !!!"_s,
                       u"Atenção..."_s);
        }
        if (objeto()) {
            // While a new header is being filled, the known object brings its owner along and
            // replaces the customer already there, such as the default one.
            if (os.state() == db::DatasetState::Insert) {
                os.fieldByName(u"CLIENTE"_s).setAsString(v.textOf(u"CLIENTE"_s));
                os.fieldByName(u"PLACA"_s).setAsString(DbPlaca->text());
            } else if (!localizar(numero())) {
                // A known plate with no document on the screen starts an order.
                setNumero(data::kind::ServiceOrder + u"-________/__"_s);
                db_->AbrirDocumento(empresa(), u"--"_s);
                os.append();
                os.fieldByName(u"CLIENTE"_s).setAsString(v.textOf(u"CLIENTE"_s));
                os.fieldByName(u"PLACA"_s).setAsString(v.textOf(u"PLACA"_s));
                db::Query c(&hub_.ZivaraRede);
                qint64 valor = 0;
                if (c.open(u"select os,orcamento from contador limit 1"_s) && !c.isEmpty())
                    valor = opcoes_.numeracaoSimilar ? std::max(c.field(0).asInteger(), c.field(1).asInteger()) : c.field(0).asInteger();
                setNumero(data::kind::ServiceOrder + u"-"_s + shell::FormatZeroPadded(valor, 8) + u"/"_s + ano());
                CbEmpresa->setEnabled(true);
                OsNumeroExit();
            }
        } else {
            // An unknown plate can be registered on the spot; any answer but "SIM" ends in the
            // refusal with the focus back on the plate.
            if (ui::ShowMessageBox(rotulo + u" não encontrado deseja Criar ?"_s, u"Responda-me..."_s, u"?"_s, 0, ui::clYellow)
                != u"SIM"_s)
                recusa(rotulo + u" não encontrado !!!"_s, u"Atenção..."_s);
            shell::Screens::open(hub_, workshop::screens::MostraVeiculo,
                                 {placa, os.textOf(u"CLIENTE"_s), config_.caracteresEspeciais ? u"T"_s : u"F"_s, os.textOf(u"EMPRESA"_s)},
                                 this, Veiculos->text());
            // This may already have stored the new header with the plate chosen in the register,
            // which is why the state is asked again just below and the header put back into edit
            // if needed.
            AdicionaPlaca();
            if (os.isOpen() && (os.state() == db::DatasetState::Insert || !os.isEmpty())) {
                if (!db::editing(os))
                    os.edit();
                os.fieldByName(u"PLACA"_s).setAsString(placa);
                // The register may have been closed without saving, so the owner is taken only if
                // the object now exists.
                if (objeto())
                    os.fieldByName(u"CLIENTE"_s).setAsString(v.textOf(u"CLIENTE"_s));
            }
        }
        HabilitaDesabilita(u"Habilita"_s);
    }
    // The object's owner and the document's customer agree.
    if (objeto() && !os.textOf(u"CLIENTE"_s).isEmpty() && v.textOf(u"CLIENTE"_s) != os.textOf(u"CLIENTE"_s))
        recusa(nick() + u", o Cliente relacionado a ["_s + legendaPlaca() + u"="_s + DbPlaca->text()
                   + u"] não pode ser diferente do Cliente da [O.S.] !!!"_s,
               u"Atenção..."_s);
    // This point is reached only with the owner and the customer in agreement, or with one of them
    // not known yet.
    mostrarCabecalho();
    focusNextChild();
}

// The object register from the screen; a plate chosen there comes back.
void TOficinaServico::VeiculosClick()
{
    shell::Screens::open(hub_, workshop::screens::MostraVeiculo,
                         {QString(), QString(), config_.caracteresEspeciais ? u"T"_s : u"F"_s, empresa()}, this, Veiculos->text());
    // The call has an effect only while a new header is being inserted; with a stored document on
    // the screen, the register can be looked at without changing it.
    AdicionaPlaca();
    if (!db_->Os.textOf(u"CLIENTE"_s).isEmpty())
        focar(u"OsData"_s);
}

// A plate chosen by a double click in the register goes into the new header,
// which is then saved.
void TOficinaServico::AdicionaPlaca()
{
    db::Query& os = db_->Os;
    // The register hands over the chosen plate through this setting. An empty value means there is
    // nothing to take.
    const QString placa = cfg::get(hub_.settings, cfg::Placa);
    if (!os.isOpen() || os.state() != db::DatasetState::Insert || placa.isEmpty())
        return;
    os.fieldByName(u"PLACA"_s).setAsString(placa);
    // A customer already on the header is kept; the object's owner fills only an empty one.
    if (os.textOf(u"CLIENTE"_s).isEmpty()) {
        db::Query v(&hub_.ZivaraRede);
        if (v.open(u"select cliente from veiculos where placa="_s + db::quote(placa) + u" limit 1"_s) && !v.isEmpty())
            os.fieldByName(u"CLIENTE"_s).setAsString(v.field(0).asString());
    }
    DbPlaca->setText(placa);
    // The row is stored right away, so the company has to be in it before the post.
    os.fieldByName(u"EMPRESA"_s).setAsString(empresa());
    os.post();
    // The lines are set up once the header they belong to has been stored.
    db_->MontaDetalhe(0, u"recno"_s);
    HabilitaDesabilita(u"Habilita"_s);
}

QString TOficinaServico::sugestaoPlaca() const
{
    db::Query v(&hub_.ZivaraRede);
    // The highest plate made of digits alone, plus one: with "7", "12" and "ABC1234" the
    // suggestion is 13. Plates with letters fail the conversion and are passed over. The
    // comparison is made on numbers here because as text "7" would rank above "12". With no
    // numeric plate, or if the query fails, the suggestion is 1.
    qint64 maior = 0;
    if (v.open(u"select placa from veiculos"_s))
        for (v.first(); !v.eof(); v.next()) {
            bool ok = false;
            const qint64 n = v.field(0).asString().trimmed().toLongLong(&ok);
            if (ok)
                maior = std::max(maior, n);
        }
    return shell::FormatInteger(maior + 1);
}

void TOficinaServico::SugestaoPlacaClick()
{
    // A plate already typed is not replaced by a suggestion.
    if (!DbPlaca->text().trimmed().isEmpty())
        return;
    if (ui::ShowMessageBox(nick() + u", Deseja Que eu sugira o Número para o Objeto da Manutenção ?"_s, u"Responda-me"_s, u"?"_s, 0,
                           ui::clYellow)
        != u"SIM"_s)
        return;
    // The number is only put in the box and passed to the register; it is taken for good when the
    // object is saved there.
    DbPlaca->setText(sugestaoPlaca());
    shell::Screens::open(hub_, workshop::screens::MostraVeiculo,
                         {DbPlaca->text(), QString(), config_.caracteresEspeciais ? u"T"_s : u"F"_s, empresa()}, this,
                         Veiculos->text());
    AdicionaPlaca();
    if (!db_->Os.textOf(u"CLIENTE"_s).isEmpty())
        focar(u"OsData"_s);
}

// ------------------------------------------------------------------ the discount percent

// A percent of the total becomes the total discount, through the typed
// discount's own rule (its limit, its release and the new total).
void TOficinaServico::DescPercentualExit()
{
    // A negative percent counts as zero, and zero goes on to set the discount to zero.
    const double p = std::max(0.0, shell::ParseFloatText(DescPercentual->text()));
    // The percent is used once: the box returns to zero and is marked as not modified, since what
    // the document keeps is the amount.
    DescPercentual->setText(u"0,00"_s);
    DescPercentual->setModified(false);
    db::Query& os = db_->Os;
    if (!os.isOpen() || (os.isEmpty() && !db::editing(os)))
        return;
    // The percent is taken of the header's present total and rounded to the cent: 7,5 on 350,00
    // gives 26,25.
    const double desconto = p == 0 ? 0 : shell::RoundByPrecision(2, os.numberOf(u"TOTAL"_s) * p / 100);
    db_->digitar(os, u"DESCONTOTOTAL"_s, shell::FormatNumberText(desconto, 2));
    mostrarCabecalho();
    // The change was made in the header, so the save button has to act on that side.
    focoCabecalho_ = true;
    focar(u"DbDescontoTotal"_s);
}

// ------------------------------------------------------------------ apportioning, kits, products

// The total discount spread over the product lines by their amounts, in one
// write with the header's new total; lines priced 0 take no share.
void TOficinaServico::RatiarDescontoClick()
{
    db::Query& os = db_->Os;
    if (!os.isOpen() || os.isEmpty())
        return;
    // Header changes are stored first, so that the discount read next is the one the database
    // holds when the lines are rewritten.
    if (db::editing(os))
        os.post();
    const double D = os.numberOf(u"DESCONTOTOTAL"_s);
    if (D <= 0) {
        ui::ShowMessageBox(nick() + u", Não existe Desconto no Total Geral para ser Ratiado !!!"_s, u"Atenção"_s, u"ERRO"_s, 0,
                           ui::clYellow);
        DbgVenda->setFocus();
        ui::quietAbort();
    }
    if (ui::ShowMessageBox(nick() + u", Deseja Ratiar o Desconto Total entre os Produtos deste Lançamento ?"_s, u"Responda-me"_s,
                           u"?"_s, 0, ui::clYellow)
        != u"SIM"_s) {
        DbgVenda->setFocus();
        return;
    }
    // These copies stand for the whole operation and, inside this method, hide the functions of
    // the same names, which read the screen's boxes.
    const QString empresa = os.textOf(u"EMPRESA"_s), numero = os.textOf(u"NUMERO"_s);
    struct Linha {
        qint64 recno;
        double qtde, preco, vldesconto, acrescimo, comissao, total;
    };
    std::vector<Linha> linhas;
    // S: what the products sell for; liquido: what they come to now.
    double S = 0, liquido = 0;
    db::Query q(&hub_.ZivaraRede);
    // Only lines of type Produto with a price above zero take part. The price condition also keeps
    // the percent worked out below from dividing by zero.
    q.open(u"select d.recno,d.qtde,d.precovenda,d.vldesconto,d.acrescimo,coalesce(d.comissao,0),coalesce(d.total,0) from osdet d inner join estoque e on e.codigo=d.codigo and "
           u"e.empresa=d.empresa where d.numero="_s
           + db::quote(numero) + u" and d.empresa="_s + db::quote(empresa) + u" and e.tipoproduto='Produto' and d.precovenda>0"_s);
    for (q.first(); !q.eof(); q.next()) {
        linhas.push_back({q.field(0).asInteger(), q.field(1).asFloat(), q.field(2).asFloat(), q.field(3).asFloat(), q.field(4).asFloat(),
                          q.field(5).asFloat(), q.field(6).asFloat()});
        const Linha& l = linhas.back();
        // S weighs the lines by quantity and price, without surcharge or earlier discount. The
        // stored totals, which have both in them, are added apart, because they are what the lines
        // really come to.
        S += l.qtde * l.preco;
        liquido += l.total;
    }
    if (S <= 0) {
        ui::ShowMessageBox(nick() + u", Não existem Produtos com valor neste Lançamento para Ratiar o Desconto !!!"_s, u"Atenção"_s,
                           u"ERRO"_s, 0, ui::clYellow);
        DbgVenda->setFocus();
        ui::quietAbort();
    }
    // The products' lines take the whole discount, to the cent, from what
    // they come to as stored: each unit's discount to the cent, none left
    // below nothing, and the last takes what the others' rounding left, so
    // that the lines add up to the header as it stood.
    const double alvo = shell::RoundByPrecision(2, liquido - D);
    if (alvo < 0) {
        ui::ShowMessageBox(nick() + u", o Desconto Total é maior que o valor dos Produtos deste Lançamento ("_s
                               + shell::FormatNumberText(liquido, 2) + u"), não é possível Ratiá-lo !!!"_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clYellow);
        DbgVenda->setFocus();
        ui::quietAbort();
    }
    // The line that takes the rounding remainder is the last one with a quantity, since a line of
    // quantity 0 cannot turn an amount into a discount per unit. S above zero has already shown
    // that the list is not empty, so the subtraction cannot wrap around.
    std::size_t ultima = linhas.size() - 1;
    while (ultima > 0 && linhas[ultima].qtde == 0)
        --ultima;
    const qint64 recno = os.fieldByName(u"RECNO"_s).asInteger();
    const data::DocumentKind& order = data::documentKind(data::MovementKind::OS);
    // The lines' new totals, then the header's from the lines as they stand
    // under the write (the saved total leaves the raw materials out, as
    // every line's write does).
    const auto layout = [&](const std::vector<data::RowValues>& locked) {
        data::DocumentRecord r;
        r.kind = order.code.toString();
        r.numero = numero;
        r.empresa = empresa;
        // The new totals by line, kept because the count below still reads the stored ones: the
        // changes in r have not been written at that point.
        std::map<qint64, double> totals;
        double repartido = 0;
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            const Linha& l = linhas[i];
            const double inc = OficinaRules::acrescimoPorUnidade(l.preco, l.acrescimo);
            // The share is added to any discount the line already had. With D 1,00 over 3 units at
            // 10,00 and 1 at 3,00, S is 33,00; a unit of the first line gets 0,30 and that line
            // comes to 29,10.
            double vl = shell::RoundByPrecision(2, l.vldesconto + D / S * l.preco);
            double total = OficinaRules::totalDaLinha(l.qtde, l.preco + inc, vl);
            if (i == ultima) {
                // The last line takes whatever is missing. In the same example the target is 33,00
                // less 1,00, so 32,00 less 29,10 leaves 2,90, where rounding its own share of 0,09
                // would have given 2,91 and a sum one cent off.
                total = shell::RoundByPrecision(2, alvo - repartido);
                // The unit discount is worked back from the total just fixed, here 3,00 less 2,90,
                // so 0,10. With several units it may have more than two decimals, which is what
                // keeps the line's total exact.
                if (l.qtde != 0)
                    vl = (T(l.qtde * (l.preco + inc)) - total) / l.qtde;
            }
            repartido += total;
            totals[l.recno] = total;
            data::RowChange line{.table = order.lines.toString(),
                                 .key = {{u"recno"_s, double(l.recno)}},
                                 .set = {{u"vldesconto"_s, vl}, {u"desconto"_s, vl * 100 / l.preco}, {u"vlacrescimo"_s, inc}, {u"total"_s, total}}};
            // The commission follows the line's new total, and only lines with a commission rate
            // have it rewritten.
            if (l.comissao != 0)
                line.set.insert(u"vlcomissao"_s, OficinaRules::comissaoDaLinha(total, l.comissao));
            r.changes.push_back(line);
        }
        // The rows are read under lock, so no other station can change a line between this sum and
        // the write. A failed read throws, and the catch below turns it into the message that
        // nothing was changed.
        db::Query counted(&hub_.ZivaraRede);
        if (!counted.open(u"select d.recno,d.total from osdet d inner join estoque e on e.codigo=d.codigo and e.empresa=d.empresa "
                          u"where d.numero="_s
                          + db::quote(numero) + u" and d.empresa="_s + db::quote(empresa)
                          + u" and e.tipoproduto<>'Matéria Prima' for update"_s))
            throw db::Error(counted.lastErrorText().toStdString());
        double lines = 0;
        for (counted.first(); !counted.eof(); counted.next()) {
            // Lines outside the sharing, such as services or products priced 0, count with their
            // stored total; the others with the new one.
            const auto changed = totals.find(counted.field(0).asInteger());
            lines += changed == totals.end() ? counted.field(1).asFloat() : changed->second;
        }
        // The surcharge comes from the header row held for this write, not from the screen's copy;
        // without a row or a value it counts as 0.
        const QJsonValue surcharge = locked.empty() ? QJsonValue() : locked.front().value(u"ACRESCIMOTOTAL"_s);
        r.headerRecno = QString::number(recno);
        // The header's discount is emptied in the same write that moves it into the lines. Left in
        // place, it would be taken off a second time.
        r.header = {{u"descontototal"_s, QJsonValue()}, {u"total"_s, surcharge.toDouble() + lines}};
        return r;
    };
    bool ok = false;
    try {
        ok = data::post(data::moduleOf(hub_), order, {{order.header.toString(), {{u"recno"_s, double(recno)}}}},
                        std::function<data::DocumentRecord(const std::vector<data::RowValues>&)>(layout),
                        {.audit = u"Oficina"_s, .subject = numero});
    } catch (const db::Error& e) {
        // The text of the exception is put where data::post leaves its own, so one message serves
        // both a false result and a thrown error.
        data::moduleOf(hub_).lastWriteError = QString::fromUtf8(e.what());
    }
    if (!ok) {
        ui::ShowMessageBox(nick() + u", não foi possível ratiar o desconto, nada foi alterado: "_s + data::moduleOf(hub_).lastWriteError,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    // The rows were written outside the screen's datasets, so the document is opened again to show
    // the new lines and total.
    localizar(numero);
    mostrarCabecalho();
    DbgVenda->setFocus();
}

// "&Kit": a kit chosen in the chooser gives its component lines.
void TOficinaServico::KitClick()
{
    // Emptied before the chooser opens, so leaving it without a choice reads as no kit.
    cfg::setText(hub_.settings, cfg::Produto, QString());
    shell::Screens::open(hub_, stock::screens::MontarKit, {}, this);
    const QString kit = cfg::text(hub_.settings, cfg::Produto).trimmed();
    if (kit.isEmpty() || numero().left(2).trimmed().isEmpty() || !Incluir->isEnabled() || Incluir->isHidden())
        return;
    DbgVendaEnter();
    db::Query& d = db_->OsDetalhe;
    if (!db::editing(d))
        d.append();
    // The kit's code goes in through digitar, like one typed in the grid, so the code's own rules
    // run and not just a field assignment.
    db_->digitar(d, u"CODIGO"_s, kit);
    mostrarCabecalho();
}

// "F2  Produtos": a product chosen in the list starts a line.
void TOficinaServico::EstokClick()
{
    cfg::setText(hub_.settings, cfg::Produto, QString());
    shell::Screens::open(hub_, stock::screens::TListaProdutosCaixa,
                         {db_->Os.isOpen() ? db_->Os.textOf(u"EMPRESA"_s) : empresa(), cfg::get(hub_.settings, cfg::NomeModulo)}, this);
    // Tested after the list has closed: without a document it can still be used to look products
    // up, but the choice has nowhere to go.
    if (!db_->Os.isOpen() || (db_->Os.isEmpty() && !db::editing(db_->Os))) {
        OsNumero->setFocus();
        return;
    }
    const QString codigo = cfg::text(hub_.settings, cfg::Produto).trimmed();
    if (codigo.isEmpty())
        return;
    DbgVendaEnter();
    // An open line is used for the product, even if it already had a code; a new one is appended
    // only when none is in edit.
    db::Query& d = db_->OsDetalhe;
    if (!db::editing(d))
        d.append();
    db_->digitar(d, u"CODIGO"_s, codigo);
    mostrarCabecalho();
    focarColuna(u"QTDE"_s);
}

// F3 on the description column: the list's product into the line being
// inserted; on a browsed or edited line (its changes saved) a new line.
void TOficinaServico::VerProdutosClick()
{
    if (!db_->Os.isOpen() || db_->Os.isEmpty())
        return;
    cfg::setText(hub_.settings, cfg::Produto, QString());
    shell::Screens::open(hub_, stock::screens::TListaProdutosCaixa, {db_->Os.textOf(u"EMPRESA"_s), cfg::get(hub_.settings, cfg::NomeModulo)},
                         this);
    const QString codigo = cfg::text(hub_.settings, cfg::Produto).trimmed();
    // With no choice, or when lines may not be added, the cursor goes back to the column where F3
    // was pressed.
    if (codigo.isEmpty() || !Incluir->isEnabled() || Incluir->isHidden()) {
        focarColuna(u"DESCRICAO"_s);
        return;
    }
    DbgVendaEnter();
    db::Query& d = db_->OsDetalhe;
    // KitClick and EstokClick type over a line in edit; here that line is saved and kept, and the
    // product goes into a new one.
    if (d.state() != db::DatasetState::Insert) {
        if (db::editing(d))
            d.post();
        d.append();
    }
    db_->digitar(d, u"CODIGO"_s, codigo);
    mostrarCabecalho();
    focarColuna(u"QTDE"_s);
}

// F3 on the employee column: the line goes into edit and takes the name
// chosen, through the line's rule (its commission).
void TOficinaServico::VendedorItemClick()
{
    db::Query& d = db_->OsDetalhe;
    if (!d.isOpen())
        return;
    DbgVendaEnter();
    // The row is read after the header was saved, so it is the grid's position as it stands now.
    // With no row selected it is -1 and the method gives up.
    const int row = DbgVenda->currentIndex().row();
    if (!db::editing(d)) {
        if (row < 0 || row >= d.recordCount())
            return;
        // The grid counts its rows from 0 and the dataset from 1.
        d.moveTo(row + 1);
        d.edit();
    }
    // The lookup writes the name straight into the field, past the line's rules. Comparing before
    // and after shows whether digitar must still run them, and a cancelled lookup costs nothing.
    const QString antes = d.textOf(u"VENDEDOR"_s);
    shell::OpenF3Lookup(hub_, u"Vendedor"_s, u"zivararede"_s, u"Nome"_s, {}, {}, u"Relação de Funcionários"_s, 250, 0, 0, 250,
                        shell::FieldTarget{&d, u"VENDEDOR"_s}, u"Nome"_s, {}, nullptr, {}, true);
    const QString escolhido = d.textOf(u"VENDEDOR"_s);
    if (escolhido != antes)
        db_->digitar(d, u"VENDEDOR"_s, escolhido);
    itens_->reload();
    focarColuna(u"VENDEDOR"_s);
}

bool TOficinaServico::DbgVendaTecla(const QKeyEvent& k)
{
    // Returns true when the key was dealt with here and false when it should go on to the grid's
    // usual handling.
    const QModelIndex at = DbgVenda->currentIndex();
    // Without a current cell both positions are -1 and are taken as the first column and row.
    const int coluna = std::max(0, at.column()), linha = std::max(0, at.row());
    const QString campo = itens_->fieldName(coluna);
    db::Query& d = db_->OsDetalhe;
    // The factory code is not typed over while the lines are browsed.
    if (campo == u"CODIGOFORNECEDOR"_s && !k.text().isEmpty() && k.key() != Qt::Key_Return && k.key() != Qt::Key_Enter
        && k.key() != Qt::Key_Escape && !(d.isOpen() && db::editing(d)))
        return true;
    if (k.key() == Qt::Key_F3 && (campo == u"DESCRICAO"_s || campo == u"VENDEDOR"_s)) {
        guard([&] { campo == u"DESCRICAO"_s ? VerProdutosClick() : VendedorItemClick(); });
        return true;
    }
    if (k.key() != Qt::Key_Return && k.key() != Qt::Key_Enter)
        return false;
    // The last column the user can see: trailing hidden ones are stepped over, or Enter would move
    // into cells that are not shown instead of saving the line.
    int ultima = itens_->columnCount() - 1;
    while (ultima > 0 && DbgVenda->isColumnHidden(ultima))
        --ultima;
    guard([&] {
        if (coluna < ultima) {
            if (campo == u"DESCRICAO"_s && itens_->data(itens_->index(linha, coluna), Qt::DisplayRole).toString().trimmed().isEmpty())
                focar(u"OsData"_s);
            int proxima = coluna + 1;
            // A code typed on the line being made goes on to its quantity,
            // past the factory code and the description the code fills.
            if (const int qtde = itens_->columnOf(u"QTDE"_s); campo == u"CODIGO"_s && db::editing(d) && qtde > coluna)
                proxima = qtde;
            // Hidden columns in between are skipped as well; the loop stops at the last visible
            // one at the latest.
            while (proxima < ultima && DbgVenda->isColumnHidden(proxima))
                ++proxima;
            DbgVenda->setCurrentIndex(itens_->index(linha, proxima));
            return;
        }
        // The last column: the line is saved and a new one opened.
        if (d.isOpen() && db::editing(d)) {
            d.post();
            mostrarCabecalho();
        }
        itens_->reload();
        // IncluirClick checks the right to add lines by itself, so without it Enter on the last
        // column still saves the line but opens no new one.
        IncluirClick();
    });
    return true;
}

} // namespace workshop::internal
