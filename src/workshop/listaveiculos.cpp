// The object register: its frame, its checks, the plate's rename cascade
// and its filter.
#include "workshop/listaveiculos.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/components/registergrid.h"
#include "shell/components/registerscreen.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "printing/printing_api.h"
#include <QImage>
#include <iterator>
#include <utility>
#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace workshop::internal {

using namespace Qt::StringLiterals;
namespace cfg = shell::cfg;

namespace {
// Keeps the veiculos table in an editable grid, where one query, Veiculo, feeds the grid model,
// the register frame and the printed listing. A cell edit passes through the cell editor into the
// query. A save then passes validar, and the post that follows is written by gravarLinha through
// the writeRow hook. placaAntiga_ carries the plate from the start of an edit to that write, where
// a difference makes the orders follow. abrir reads the rows again after a save, a removal or a
// new filter. When another screen calls MostraVeiculo, the chosen plate goes back through the
// setting cfg::Placa.
const QString kEspeciais = u".,<>:/-=_#$%&*()[]{} "_s;
}

TListaVeiculos::TListaVeiculos(shell::HubContext& hub, const QString& direitos, QWidget* parent)
    : ui::Screen(parent), Veiculo(&hub.ZivaraRede), hub_(hub)
{
    setObjectName(u"ListaVeiculos"_s);
    setWindowTitle(u"Tabela de Veículos"_s);
    using shell::plainVerb;
    using shell::Standard;
    // The workshop's rights, or the fuel station's.
    const bool oficina = direitos.compare(u"petraxveiculo"_s, Qt::CaseInsensitive) != 0;
    // Built apart from the list below because it also needs a right of its own. Only
    // "petraxveiculo", in upper or lower case, selects the fuel station's names; with any other
    // prefix the workshop's are used.
    shell::Verb imprimir = plainVerb("Imprimir", u"&Preview"_s, u"Preview de Impressão"_s, [this] { ImprimirClick(); });
    imprimir.right = oficina ? u"Oficinaveiculosimprimir"_s : u"petraxveiculoimprimir"_s;
    register_ = new shell::RegisterScreen(hub_, this, u"PnBotoes"_s,
                                          {plainVerb("Incluir", u"Insert"_s, {}, Standard::Insert),
                                           plainVerb("Alterar", u"&Alterar"_s, u"Alterar Registro"_s, Standard::Alter),
                                           plainVerb("Gravar", u"&Salvar"_s, {}, Standard::Save),
                                           plainVerb("Cancelar", u"Cance&Lar"_s, {}, Standard::Cancel),
                                           plainVerb("Excluir", u"&Excluir"_s, {}, Standard::Remove),
                                           plainVerb("Filtro", u"&Filtro"_s, u"Filtrar"_s, [this] { filtro_->open(); }),
                                           imprimir,
                                           plainVerb("Saida", u"Esc"_s, {}, [this] { close(); })},
                                          {.push = true, .focus = false});
    // Fills the button members by verb name. It has to come before setEscapeButton(Saida) below,
    // and ImprimirClick and SigaFiltroClick later use Imprimir and Filtro through these pointers.
    register_->bar()->bind({{&Incluir, "Incluir"}, {&Alterar, "Alterar"}, {&Gravar, "Gravar"}, {&Cancelar, "Cancelar"},
                            {&Excluir, "Excluir"}, {&Filtro, "Filtro"}, {&Imprimir, "Imprimir"}, {&Saida, "Saida"}});
    setEscapeButton(Saida);

    // The object words of the configuration.
    db::Query c(&hub_.ZivaraRede);
    c.open(u"select * from configgr limit 1"_s);
    // Returns the configured caption, or the default when configgr could not be opened, has no
    // row, lacks the column or holds an empty text. A database without one of these columns
    // therefore still gets a complete set of captions.
    auto palavra = [&c](const QString& f, const QString& padrao) {
        const QString t = c.isOpen() && !c.isEmpty() && c.hasField(f) ? c.textOf(f) : QString();
        return t.isEmpty() ? padrao : t;
    };
    const QString placa = palavra(u"NomelabelPlaca"_s, u"Placa"_s);
    model_ = new ui::QueryGridModel(this);
    // The order of these columns is relied on elsewhere by number: rotuloPlaca reads the header of
    // column 0, and SigaFiltroClick those of 1 (make), 2 (year), 3 (model), 4 (colour) and 6
    // (chassis). The eleven widths given to registerGrid follow the same order. A column inserted
    // or moved here needs those places changed with it.
    model_->bind(Veiculo, {{.field = u"PLACA"_s, .title = placa, .editable = true},
                           {.field = u"MARCA"_s, .title = palavra(u"NomelabelMarca"_s, u"Marca"_s), .editable = true},
                           {.field = u"ANO"_s, .title = palavra(u"NomelabelAno"_s, u"Ano"_s), .editable = true},
                           {.field = u"MODELO"_s, .title = palavra(u"NomelabelModelo"_s, u"Modelo"_s), .editable = true},
                           {.field = u"COR"_s, .title = palavra(u"NomelabelCor"_s, u"Cor"_s), .editable = true},
                           {.field = u"CLIENTE"_s, .title = u"Cliente"_s, .editable = true},
                           {.field = u"CHASSI"_s, .title = palavra(u"NomelabelChassi"_s, u"Chassi"_s), .editable = true},
                           {.field = u"DATA"_s, .title = u"Data"_s, .editable = true},
                           {.field = u"CONTRATONUMERO"_s, .title = u"Número Contrato"_s, .editable = true},
                           {.field = u"CONTRATOVENCIMENTO"_s, .title = u"Vencimento Contrato"_s, .editable = true},
                           {.field = u"preventiva"_s, .title = u"Meses Preventiva"_s, .editable = true}});
    model_->setCellEditor([this](int row, const QString& field, const QString& text) {
        // Values are written to the query's current row, so the query must first stand on the row
        // being edited. If the frame refuses the move, the edit is given up before anything is
        // written.
        if (!register_->goToRow(row))
            return false;
        QString t = text;
        const QString f = field.toUpper();
        if (f == u"PLACA"_s) {
            // Tested on the text as typed, before it is upper-cased. Without the permission
            // "ABC-1234" and "ABC 1234" are refused, since the hyphen and the blank are both in
            // the list, while "abc1234" goes on and becomes "ABC1234".
            if (!especiais_ && std::any_of(t.begin(), t.end(), [](QChar ch) { return kEspeciais.contains(ch); })) {
                ui::ShowMessageBox(nick() + u", Não são permitidos caracteres Especiais neste Campo !!!"_s, u"Atenção"_s, u"ERRO"_s, 0,
                                   ui::clRed);
                ui::quietAbort();
            }
            t = shell::UpperCaseNoQuotes(t);
            if (t.isEmpty()) {
                ui::ShowMessageBox(u"A "_s + rotuloPlaca() + u" não pode ficar em branco"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
                ui::quietAbort();
            }
        } else if (f == u"CLIENTE"_s) {
            t = shell::UpperCaseNoQuotes(t);
        } else if (f == u"DATA"_s || f == u"CONTRATOVENCIMENTO"_s) {
            // The parsed date is only used when the text is not blank. A blank cell is a valid
            // entry and empties the date.
            const QDate d = shell::ParseDateText(t);
            if (!t.trimmed().isEmpty() && !d.isValid()) {
                ui::ShowMessageBox(u"Data Invalida !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
                // An invalid date does not refuse the edit. Clearing the text makes the field
                // receive a null date below, as if the cell had been left blank.
                t.clear();
            }
            // The date is set on the field directly and not through setFieldText, so the row must
            // be put into editing here. This is done only from Browse: a row already being
            // inserted or altered keeps its state. If editing is refused, the field is left alone.
            if (register_->current().data->state() == db::DatasetState::Browse && !register_->beginEdit(true))
                return false;
            Veiculo.fieldByName(f).setAsDate(t.isEmpty() ? QDate() : d);
            model_->refreshCurrent();
            return true;
        }
        register_->setFieldText(field, t);
        return true;
    });
    DbgVeiculo = shell::registerGrid(this, u"DbgVeiculo"_s, model_, {90, 110, 60, 110, 80, 200, 120, 80, 100, 100, 60}, this);
    DbgVeiculo->setToolTip(u"Duplo Click Transfere Objeto para Os / Orçamento apenas na Inclusão"_s);
    connect(DbgVeiculo, &QTableView::doubleClicked, this, [this] { ui::runGuarded([this] { escolher(); }); });
    LbItens = ui::label(this, u"LbItens"_s);

    // The captions repeat the configured words of the grid for most fields. The date field carries
    // an input mask, so its text holds underscores and slashes even when nothing was typed;
    // SigaFiltroClick strips them before deciding whether there is a date.
    filtro_ = new shell::FilterPanel(hub_, this, u"PnFiltro"_s,
                                     {{u"EdPlaca"_s, placa, {}},
                                      {u"EdAno"_s, palavra(u"NomelabelAno"_s, u"Ano"_s), {}},
                                      {u"EdMarca"_s, palavra(u"NomelabelMarca"_s, u"Marca"_s), {}},
                                      {u"EdCor"_s, palavra(u"NomelabelCor"_s, u"Cor"_s), {}},
                                      {u"EdCliente"_s, u"Cliente"_s, {}},
                                      {u"EdChassi"_s, palavra(u"NomelabelChassi"_s, u"Chassi"_s), {}},
                                      {u"EdModelo"_s, u"Modelo"_s, {}},
                                      {u"EdData"_s, u"Data"_s, u"99/99/9999;_"_s}},
                                     [this] { SigaFiltroClick(); }, [this] { DbgVeiculo->setFocus(); }, 2);
    filtro_->hide();

    register_->add({.data = &Veiculo,
                    .grid = DbgVeiculo,
                    .model = model_,
                    .nameField = u"PLACA"_s,
                    .rights = oficina ? shell::RegisterRights{.insert = {u"Oficinaveiculosincluir"_s},
                                                              .alter = {u"Oficinaveiculosalterar"_s},
                                                              .remove = {u"Oficinaveiculosexcluir"_s}}
                                      : shell::RegisterRights{.insert = {u"petraxveiculoincluir"_s},
                                                              .alter = {u"petraxveiculoalterar"_s},
                                                              .remove = {u"petraxveiculoexcluir"_s}},
                    .refusals = {.alter = u", você não tem direito a alterar este arquivo !!!"_s, .alterKind = u"ERRO"_s},
                    .ask = {.whenEditingBegins = true},
                    .rules = {.validate = [this] { return validar(); },
                              .save = [this]() -> std::optional<shell::Refusal> {
                                  // Reaching the return means that the row was written: when the
                                  // write fails, gravarLinha shows the message itself and aborts,
                                  // so no refusal has to be passed back from here.
                                  Veiculo.post();
                                  return std::nullopt;
                              },
                              .remove = [this] { return remover(); }},
                    .on = {.inserted =
                               [this] {
                                   // A new row starts with today's date. The field is set behind
                                   // the model's back, hence the refresh that follows.
                                   Veiculo.fieldByName(u"DATA"_s).setAsDate(QDate::currentDate());
                                   model_->refreshCurrent();
                               },
                           .editing = [this] { placaAntiga_ = Veiculo.textOf(u"PLACA"_s); },
                           .saved =
                               [this](bool) {
                                   // Emptied only now, after gravarLinha has used it. A plate left
                                   // over from an earlier edit would look like a rename at the
                                   // next save and would move another object's orders; the
                                   // cancelled handler empties it for the same reason.
                                   placaAntiga_.clear();
                                   abrir();
                                   if (fecharAoGravar_)
                                       close();
                               },
                           .cancelled = [this] { placaAntiga_.clear(); }}});
    register_->followGrid(0);
    // Takes over the writing of the row, so that the statement prepared by the query and the
    // updates of a renamed plate run inside one write.
    Veiculo.events.writeRow = [this](db::Query& d, const QString& statement) { return gravarLinha(d, statement); };

    auto* v = new QVBoxLayout(this);
    v->addWidget(register_->bar());
    v->addWidget(DbgVeiculo, 1);
    ImprimeCliente = new QCheckBox(u"Impressão com nome do Cliente"_s, this);
    ImprimeCliente->setObjectName(u"ImprimeCliente"_s);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(LbItens, 1);
    rodape->addWidget(ImprimeCliente);
    v->addLayout(rodape);
    resize(900, 520);
    // Emptied at opening, so that a plate from an earlier visit is not taken for this one's
    // choice. In this class only escolher fills it.
    cfg::set(hub_.settings, cfg::Placa, QString());
    abrir();
}

// The grid and its model are children of the window and are deleted by the QWidget base, after the
// member Veiculo has already been destroyed. Hiding here takes the window off the screen while the
// query they read still exists.
TListaVeiculos::~TListaVeiculos() { hide(); }

QString TListaVeiculos::nick() const { return cfg::get(hub_.settings, cfg::ApelidoUsuario); }

// Taken from the grid's first header, so that the messages and the filter's description use the
// configured word for the plate and agree with what the user sees.
QString TListaVeiculos::rotuloPlaca() const { return model_->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(); }

// `condicao` goes into the statement as it is, so the caller must have quoted its values. Empty,
// it gives "select * from veiculos order by placa"; with "Marca like 'FI%'" it gives "select *
// from veiculos where Marca like 'FI%' order by placa". The model is reloaded after each opening
// because the rows under it have been replaced.
void TListaVeiculos::abrir(const QString& condicao)
{
    Veiculo.open(u"select * from veiculos"_s + (condicao.isEmpty() ? QString() : u" where "_s + condicao) + u" order by placa"_s);
    model_->reload();
    LbItens->setText(Veiculo.isEmpty() ? u"Nenhum Item Cadastrado"_s : QString::number(Veiculo.recordCount()) + u" Itens"_s);
}

// The members are set before exec because the call stays there until the window closes, and
// validar needs the company while it is open. The new row is offered only for a plate that is not
// blank and a user with the insert right; otherwise the register simply opens on its rows. The
// customer is entered as given and is checked by validar at the save.
void TListaVeiculos::MostraVeiculo(const QString& placa, const QString& cliente, bool especiais, const QString& empresa)
{
    empresa_ = empresa;
    especiais_ = especiais;
    fecharAoGravar_ = true;
    if (!placa.trimmed().isEmpty() && register_->may(shell::Standard::Insert)) {
        register_->insert();
        Veiculo.fieldByName(u"PLACA"_s).setAsString(shell::UpperCaseNoQuotes(placa));
        Veiculo.fieldByName(u"CLIENTE"_s).setAsString(cliente);
        model_->refreshCurrent();
    }
    exec();
}

void TListaVeiculos::escolher()
{
    // A row still being inserted or altered is not handed out, because its plate may yet change or
    // be cancelled.
    if (Veiculo.isEmpty() || db::editing(Veiculo))
        return;
    cfg::set(hub_.settings, cfg::Placa, Veiculo.textOf(u"PLACA"_s));
    close();
}

// Runs from the cheapest check to the one that may open a screen: blank fields, then a duplicate
// plate, then the customer. The normalised plate is stored in the field only when all have passed,
// so gravarLinha compares and writes the upper-case form. A refusal with `shown` set and no text
// means that the user has already been asked, and only names the field to return to.
std::optional<shell::Refusal> TListaVeiculos::validar()
{
    const QString cliente = Veiculo.textOf(u"CLIENTE"_s).trimmed();
    const QString placa = shell::UpperCaseNoQuotes(Veiculo.textOf(u"PLACA"_s));
    if (cliente.isEmpty())
        return shell::Refusal{.text = u"O Cliente não pode Ficar em Branco !!!"_s, .field = u"CLIENTE"_s};
    if (placa.isEmpty())
        return shell::Refusal{.text = u"A "_s + rotuloPlaca() + u" não pode ficar em branco"_s, .field = u"PLACA"_s};
    db::Query q(&hub_.ZivaraRede);
    // Leaves the row itself out of the search. Altering the row with recno 17 asks for the same
    // plate with recno<>17, so saving an unchanged plate is not taken for a duplicate. A new row
    // has no number yet and compares with 0.
    if (q.open(u"select recno from veiculos where placa="_s + db::quote(placa) + u" and recno<>"_s
               + QString::number(Veiculo.state() == db::DatasetState::Insert ? 0 : Veiculo.fieldByName(u"recno"_s).asInteger())
               + u" limit 1"_s)
        && !q.isEmpty())
        return shell::Refusal{.text = nick() + u", já existe ["_s + placa + u"] não é possível duplicar !!!"_s, .field = u"PLACA"_s};
    // Reuses q, whose duplicate result is no longer needed, and runs a fresh select at each call.
    // That is what lets the second call below see a customer registered in the meantime.
    auto existe = [&] {
        return q.open(u"select recno from cliente where fantasia="_s + db::quote(cliente) + u" limit 1"_s) && !q.isEmpty();
    };
    if (!existe()) {
        if (ui::ShowMessageBox(nick() + u", Cliente ["_s + cliente + u"] não Encontrado. Deseja Cadastra-lo ?"_s, u"Responda-me"_s,
                               u"?"_s, 0, ui::clYellow)
            != u"SIM"_s)
            return shell::Refusal{.field = u"CLIENTE"_s, .shown = true};
        // The screen is given the name and the company. Whether the user really saved the customer
        // there, under this exact trade name, is found by asking the table again.
        shell::Screens::open(hub_, parties::screens::GerClienteEditarCliente, {cliente, empresa_}, this);
        if (!existe())
            return shell::Refusal{.text = nick() + u", Cliente ["_s + cliente + u"] não Cadastrado."_s, .field = u"CLIENTE"_s};
        // Registered now: the user saves once more.
        return shell::Refusal{.field = u"CLIENTE"_s, .shown = true};
    }
    Veiculo.fieldByName(u"PLACA"_s).setAsString(placa);
    return std::nullopt;
}

// The row and, when its plate changed, the plate of every order and budget
// (and of the fuel station's movements) in one write.
std::uint64_t TListaVeiculos::gravarLinha(db::Query& d, const QString& statement)
{
    const QString nova = d.textOf(u"PLACA"_s);
    // Empty unless an existing row with a plate is being altered. From "ABC1234" to "XYZ9876" the
    // row is written and the orders of ABC1234 change to XYZ9876; with an empty or equal old plate
    // only the row's own statement runs.
    const QString antiga = placaAntiga_;
    std::uint64_t id = 0;
    bool combustivel = false;
    db::Query t(&hub_.ZivaraRede);
    // The table of fuelling movements is not taken for granted, since an update on a missing table
    // would make the whole rename fail. It is looked for only on a rename, and before the write
    // begins.
    if (!antiga.isEmpty() && antiga != nova)
        combustivel = t.open(u"show tables like 'moviment'"_s) && !t.isEmpty();
    const bool ok = data::run(data::moduleOf(hub_), u"Veiculos"_s, [&](db::WriteStatements& w) {
        if (!w.exec(statement))
            return;
        // Read straight after the row's own statement, before the posting below sends others that
        // could replace the last insert number.
        id = w.insertId();
        // An empty old plate must not reach the keys below, where it would match every order that
        // has no plate.
        if (antiga.isEmpty() || antiga == nova)
            return;
        // The orders (and the fuellings) of the plate follow it, posted by
        // the order's kind inside this write.
        const data::DocumentKind& order = data::documentKind(data::MovementKind::OS);
        data::DocumentRecord r;
        r.kind = order.code.toString();
        // The key is the old plate alone, so the change reaches all orders and budgets that carry
        // it and not one document by its number.
        r.changes.push_back({.table = order.header.toString(), .key = {{u"placa"_s, antiga}}, .set = {{u"placa"_s, nova}}});
        if (combustivel)
            r.changes.push_back({.table = u"moviment"_s, .key = {{u"placa"_s, antiga}}, .set = {{u"placa"_s, nova}}});
        // The posting reports its failure by its result, so the failure is handed to the
        // surrounding write. Otherwise the row could keep its new plate while the orders stayed
        // with the old one.
        if (!data::post(data::moduleOf(hub_), order, r, nullptr, {.audit = u"Veiculos"_s, .subject = nova}))
            w.fail(data::moduleOf(hub_).lastWriteError);
    });
    if (!ok) {
        ui::ShowMessageBox(nick() + u", não foi possível gravar ["_s + nova + u"], nada foi alterado: "_s
                               + data::moduleOf(hub_).lastWriteError,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        // Aborts instead of returning, so that the query does not take the row as written and the
        // saved handler does not run.
        ui::quietAbort();
    }
    return id;
}

// Refuses when there is no row, when an order still uses the plate, or when the user does not
// answer "SIM". The order is looked for before the question, so nobody is asked to confirm a
// removal that cannot be done.
std::optional<shell::Refusal> TListaVeiculos::remover()
{
    if (Veiculo.isEmpty())
        return shell::Refusal{.text = nick() + u", Não Existem dados para Excluir !!!"_s, .title = u"Operação Incorreta"_s};
    const QString placa = Veiculo.textOf(u"PLACA"_s);
    db::Query q(&hub_.ZivaraRede);
    // A blank plate skips this check: it would match orders that have no plate and block the
    // removal for a document unrelated to this row. One order is enough, and its number goes into
    // the message.
    if (!placa.isEmpty() && q.open(u"select numero from os where placa="_s + db::quote(placa) + u" limit 1"_s) && !q.isEmpty())
        return shell::Refusal{.text = nick() + u", Impossível Excluir "_s + rotuloPlaca() + u" está sendo usado no Documento ["_s
                                  + q.field(0).asString() + u"]"_s};
    if (ui::ShowMessageBox(nick() + u", Deseja Excluir "_s + rotuloPlaca() + u" [ "_s + placa + u" ]"_s, u"Responda-me"_s, u"?"_s, 0,
                           ui::clYellow)
        != u"SIM"_s)
        return shell::Refusal{.shown = true};
    Veiculo.remove();
    abrir();
    return std::nullopt;
}

// Each field typed filters the beginning of its column; the texts are bound
// as patterns with their wildcards escaped.
void TListaVeiculos::ImprimirClick()
{
    namespace cfg = shell::cfg;
    Imprimir->setEnabled(false);
    // Enables the button again however the method is left, also by an exception from the listing
    // or the preview, so that the verb cannot stay disabled.
    struct Reabilita {
        QPushButton* botao;
        ~Reabilita() { botao->setEnabled(true); }
    } reabilita{Imprimir};
    printing::TGenerico01 listagem(hub_);
    listagem.TituloPrincipal = u"Listagem com "_s + windowTitle();
    listagem.TituloSecundario = cfg::text(hub_.settings, cfg::NomeEmpresa);
    listagem.TituloTerciario = descricaoFiltro;
    const QString logo = cfg::text(hub_.settings, cfg::LogoEmpresa);
    listagem.Imagem = logo.isEmpty() ? QImage() : QImage(logo);
    struct Coluna {
        const char* campo;
        double largura;  // pixels of the listing
    };
    // The listing has its own choice and order of columns: the date is first here but eighth in
    // the grid. The widths add up to 750 pixels, which kPixel converts to the report's unit, so
    // widening one column means taking from another to keep the total.
    constexpr Coluna colunas[] = {{"data", 70}, {"placa", 100}, {"marca", 110}, {"modelo", 110},
                                  {"ano", 110}, {"cor", 110},   {"chassi", 140}};
    for (size_t i = 0; i < std::size(colunas); ++i) {
        const QString campo = QString::fromLatin1(colunas[i].campo);
        // Found by field name because the two orders differ. The grid's header then supplies the
        // configured caption, and only the date has a fixed one.
        const int naGrade = model_->columnOf(campo);
        listagem.Lb[i].caption = i == 0 ? u"Data"_s : model_->headerData(naGrade, Qt::Horizontal, Qt::DisplayRole).toString();
        listagem.Lb[i].width = colunas[i].largura * report::kPixel;
        listagem.Db[i].field = listagem.Db[i].hint = campo;
        listagem.Db[i].fontSize = 8;
        if (i == 0)
            listagem.Db[i].align = report::Align::Center;
    }
    // Ticked, each row shows its customer under it.
    if (ImprimeCliente->isChecked())
        listagem.MbDetalhada = u"cliente"_s;
    // The rows are read without moving the register's row or its screen.
    const int em = Veiculo.recNo();
    // The listing walks the register's own query. The scroll handler is taken out first, so that
    // the screen does not follow each row read, and is put back only after the query has returned
    // to its row, so that the return goes unnoticed too. With no current row em is not above zero
    // and there is nothing to return to.
    auto rolou = std::exchange(Veiculo.events.afterScroll, {});
    ultimaListagem = listagem.PrGenerico(Veiculo);
    if (em > 0)
        Veiculo.moveTo(em);
    Veiculo.events.afterScroll = std::move(rolou);
    printing::PreVisualizaNovo(this, ultimaListagem, u"V"_s, {}, u"N"_s);
}

void TListaVeiculos::SigaFiltroClick()
{
    QStringList onde;
    descricaoFiltro = u"Todo o Arquivo"_s;
    QString descricao;
    QString data = filtro_->text(u"EdData"_s);
    QDate dia;
    // An untouched mask leaves only underscores and slashes, and the date is ignored. "25/12/2024"
    // leaves "25122024" and is parsed from the panel's text again, because `data` has been altered
    // by the removals. A half-typed date is not blank either: it fails the parsing and stops the
    // filter with the current rows still open.
    if (!data.remove(u'_').remove(u'/').trimmed().isEmpty()) {
        dia = shell::ParseDateText(filtro_->text(u"EdData"_s));
        if (!dia.isValid()) {
            ui::ShowMessageBox(u"Data Invalida !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            ui::quietAbort();
        }
    }
    // Adds the condition and its description together, so that the listing's title names exactly
    // the filters in force. "FI" typed for the make gives the condition Marca like 'FI%' and the
    // text "(Marca=FI)"; an empty field adds neither.
    auto comeca = [&](const char* campo, const QString& edit, const QString& rotulo) {
        const QString t = filtro_->text(edit);
        if (t.isEmpty())
            return;
        onde << QString::fromLatin1(campo) + u" like "_s + db::quote(db::likeText(t) + u"%"_s);
        descricao += u"("_s + rotulo + u"="_s + t + u")"_s;
    };
    comeca("Placa", u"EdPlaca"_s, rotuloPlaca());
    comeca("Marca", u"EdMarca"_s, model_->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString());
    if (dia.isValid()) {
        // The date is compared whole, not by its beginning, and is written in the form the
        // database expects: 25/12/2024 becomes '2024-12-25'.
        onde << u"Data="_s + db::quote(dia.toString(u"yyyy-MM-dd"_s));
        descricao += u"(Data="_s + filtro_->text(u"EdData"_s) + u")"_s;
    }
    comeca("Modelo", u"EdModelo"_s, model_->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString());
    comeca("Ano", u"EdAno"_s, model_->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString());
    comeca("Cor", u"EdCor"_s, model_->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString());
    comeca("Cliente", u"EdCliente"_s, u"Cliente"_s);
    comeca("Chassi", u"EdChassi"_s, model_->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString());
    if (!descricao.isEmpty())
        descricaoFiltro = descricao;
    Filtro->setText(onde.isEmpty() ? u"&Filtro"_s : u"&Filtro Ativo"_s);
    // All conditions must hold together. With none the joined text is empty and abrir leaves out
    // the where, so confirming a cleared panel brings back the whole register.
    abrir(onde.join(u" and "_s));
    Veiculo.first();
    filtro_->hide();
    DbgVeiculo->setFocus();
}

} // namespace workshop::internal
