#include "restaurant/terminals/gertec.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/devices/terminals/pmtg.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "restaurant/kitchentickets.h"
#include "restaurant/terminals/requestlines.h"
#include "restaurant/preaccount.h"
#include "restaurant/orderrules.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/pizzaslices.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/staffpasswords.h"
#include <QHostAddress>
#include <QJsonObject>
#include <QTimer>

using namespace Qt::StringLiterals;
using devices::terminals::pmtg;

namespace restaurant::internal {

namespace {

// The driver's own notification message number.
constexpr int kNotificationMessage = 0;

QByteArray latin(const QString& text) { return text.toLatin1(); }

// A quantity typed: its first "." made a decimal comma, "1" when empty.
QString terminalQuantity(const QString& input) { return input.isEmpty() ? u"1"_s : deviceQuantity(input); }

bool firstGertecRow(shell::HubContext& hub, db::Query& q, const QString& sql, bool* failed = nullptr)
{
    const bool ok = hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql + u" limit 1"_s, false);
    if (failed)
        *failed = !ok;
    return ok && !q.isEmpty();
}

} // namespace

TMicroTerminalGertec::TMicroTerminalGertec(TRuzavirDb& db, const QString& model, QObject* parent)
    : QObject(parent), db_(db), hub_(db.hub()), model_(model)
{
    setObjectName(u"Novo Processo Zivara"_s);
    running_ = pmtg().mt_startserver(this, 0, kNotificationMessage) == 1;
    if (!running_)
        ui::ShowMessageBox(u"Falha na Inicialização do Servidor"_s, QString());
}

TMicroTerminalGertec::~TMicroTerminalGertec()
{
    if (running_)
        pmtg().mt_finishserver();
}

bool TMicroTerminalGertec::idle() const
{
    for (const Term& term : terms_)
        if (term.held || !term.waiting.empty())
            return false;
    return true;
}

QString TMicroTerminalGertec::FilterTerminalKey(const QString& key)
{
    if (key.size() != 1)
        return {};
    const char16_t c = key[0].unicode();
    const bool accepted = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
        || QStringView(u"/*+-.,").contains(QChar(c));
    return accepted ? key : QString();
}

bool TMicroTerminalGertec::event(QEvent* e)
{
    if (e->type() != devices::terminals::PmtgNotification::eventType())
        return QObject::event(e);
    const auto* n = static_cast<devices::terminals::PmtgNotification*>(e);
    if (n->message != kNotificationMessage || !running_)
        return true;
    const int t = int(n->lParam & 0xFFFF);
    if (t >= kTerminals) {
        // Outside the terminals served: its key is taken and left.
        char buffer[256];
        pmtg().mt_getkey(t, buffer);
        hub_.auditLog().WriteAuditLog(u"MicroTerminal"_s,
                                      u"Terminal Gertec "_s + QString::number(t) + u" fora dos terminais atendidos"_s);
        return true;
    }
    Term& term = terms_[size_t(t)];
    if (term.held) {
        term.waiting.emplace_back(int(n->wParam), t);
        return true;
    }
    handle(int(n->wParam), t);
    return true;
}

void TMicroTerminalGertec::handle(int event, int t)
{
    if (event == devices::terminals::kKeyWaiting)
        onKey(t);
    else if (event == devices::terminals::kEditCompleted)
        onPassword(t);
}

// The terminal shows a message for `ms`; its notifications wait meanwhile.
void TMicroTerminalGertec::hold(int t, int ms, std::function<void()> then)
{
    terms_[size_t(t)].held = true;
    QTimer::singleShot(ui::paced(ms), this, [this, t, then = std::move(then)] {
        Term& term = terms_[size_t(t)];
        term.held = false;
        then();
        while (!term.held && !term.waiting.empty()) {
            const auto [event, terminal] = term.waiting.front();
            term.waiting.pop_front();
            handle(event, terminal);
        }
    });
}

// ---------------------------------------------------------------- screens

void TMicroTerminalGertec::clear(int t)
{
    pmtg().mt_linefeed(t);
    pmtg().mt_linefeed(t);
    pmtg().mt_carret(t);
    pmtg().mt_gotoxy(t, 1, 1);
}

void TMicroTerminalGertec::gWrite(int t, const QString& text)
{
    pmtg().mt_dispstr(t, latin(text).constData());
}

void TMicroTerminalGertec::gWriteLN(int t, const QString& text)
{
    pmtg().mt_carret(t);
    pmtg().mt_linefeed(t);
    gWrite(t, text);
}

void TMicroTerminalGertec::cursor(int t, int line, int column)
{
    pmtg().mt_gotoxy(t, line, column);
}

void TMicroTerminalGertec::message(int t, const QString& line1, const QString& line2)
{
    clear(t);
    gWrite(t, line1);
    if (!line2.isEmpty())
        gWriteLN(t, line2);
}

void TMicroTerminalGertec::login(int t)
{
    message(t, u"Senha do Garcom!    "_s);
    cursor(t, 2, 1);
    pmtg().mt_seteditstring(t, "", 1, 1);
    terms_[size_t(t)].state = 1;
}

void TMicroTerminalGertec::welcome(int t)
{
    message(t, u"Seja bem vindo!     "_s);
    hold(t, 500, [this, t] { login(t); });
}

void TMicroTerminalGertec::tablePrompt(int t)
{
    Term& term = terms_[size_t(t)];
    message(t, term.mode == 0 ? u"LANCAMENTO DE PEDIDO"_s : u"**** PRE-CONTA *****"_s, u"Informe a Mesa:     "_s);
    cursor(t, 2, 16);
    term.state = 2;
}

void TMicroTerminalGertec::productPrompt(int t, bool shortForm)
{
    message(t, shortForm ? u"Prod:          Qt:"_s : u"Prod:          Qt:  "_s);
    cursor(t, 1, 6);
    terms_[size_t(t)].state = 4;
}

void TMicroTerminalGertec::pizzaProductPrompt(int t)
{
    message(t, u"Prod:          Ft:  "_s);
    cursor(t, 1, 6);
    terms_[size_t(t)].state = 9;
}

void TMicroTerminalGertec::flavourPrompt(int t, bool refused)
{
    message(t, refused ? u"Fatia:         Ft:  "_s : u"Sabor:         Ft:  "_s);
    cursor(t, 1, 7);
    terms_[size_t(t)].state = 11;
}

void TMicroTerminalGertec::peoplePrompt(int t)
{
    message(t, u"Qtd. de pessoas:    "_s);
    cursor(t, 2, 1);
    terms_[size_t(t)].state = 6;
}

void TMicroTerminalGertec::itemLine(int t, const QString& label, const QString& suffix)
{
    Term& term = terms_[size_t(t)];
    QString code = term.product;
    if (!term.bySupplier && code.size() <= 5)
        code = code.rightJustified(5, u' ');
    QString line = label + code;
    if (!term.noteCode.isEmpty())
        line += u'.' + term.noteCode;
    line += suffix;
    message(t, line, term.description.left(20));
    cursor(t, 1, line.size() > 0 ? int(line.size()) : 1);
    if (suffix == u" Qt:1"_s)
        term.quantity = u"1"_s;
}

// ---------------------------------------------------------------- keys

void TMicroTerminalGertec::onKey(int t)
{
    Term& term = terms_[size_t(t)];
    if (term.preAddress.trimmed().isEmpty())
        VerificaSeTerminalEhPreConta(t);
    char buffer[256];
    pmtg().mt_getkey(t, buffer);
    const char key = buffer[0];
    switch (key) {
    case '*':
        onStar(t);
        break;
    case 13:
        onEnter(t);
        break;
    case 8:
        pmtg().mt_dispch(t, 8);
        term.input.chop(1);
        break;
    case 27:
        printUnsent(t);
        term.product.clear();
        term.quantity.clear();
        term.noteText.clear();
        term.mode = 0;
        term.input.clear();
        login(t);
        break;
    case '/':
        printUnsent(t);
        term.mode = 1;
        term.input.clear();
        tablePrompt(t);
        break;
    case 0:
        break;
    default:
        pmtg().mt_dispch(t, key);
        term.input += FilterTerminalKey(QString(QChar::fromLatin1(key)));
        break;
    }
}

void TMicroTerminalGertec::onStar(int t)
{
    Term& term = terms_[size_t(t)];
    switch (term.state) {
    case 1: welcome(t); break;
    case 2: login(t); break;
    case 4: askUnsent(t); break;
    case 6: term.mode = 1; tablePrompt(t); break;
    case 7: productPrompt(t); break;
    default: break;
    }
}

void TMicroTerminalGertec::onEnter(int t)
{
    Term& term = terms_[size_t(t)];
    if (term.input == u".."_s) {
        togglePizza(t);
        term.input.clear();
        return;
    }
    switch (term.state) {
    case 0:
        if (term.input != u"*"_s)
            welcome(t);
        break;
    case 2: enterTable(t); break;
    case 3:
        if (term.input == u"1"_s)
            productPrompt(t);
        else if (term.input == u"0"_s)
            tablePrompt(t);
        break;
    case 4: enterProduct(t, false); break;
    case 5: answerUnsent(t); break;
    case 6: enterPeople(t); break;
    case 7: enterQuantity(t, false); break;
    case 9: enterProduct(t, true); break;
    case 10: enterQuantity(t, true); break;
    case 11: enterFlavour(t); break;
    case 12: enterFlavourSlices(t); break;
    case 13: confirmPizza(t); break;
    default: break;
    }
    term.input.clear();
}

void TMicroTerminalGertec::onPassword(int t)
{
    Term& term = terms_[size_t(t)];
    char buffer[256];
    pmtg().mt_geteditstring(t, buffer);
    term.input += QString::fromLatin1(buffer);
    if (term.input == u"*"_s) {
        term.input.clear();
        return;
    }
    // Enter alone (or blanks) is no password: the login asks again.
    if (term.input.trimmed().isEmpty()) {
        term.input.clear();
        login(t);
        return;
    }
    const QString password = term.input;
    term.input.clear();
    const shell::StaffLogin staff = shell::FindStaffByPassword(hub_.ZivaraRede, password);
    if (staff.found) {
        term.waiter = staff.name;
        tablePrompt(t);
    } else if (staff.failed) {
        login(t);
    } else {
        message(t, u"Senha incorreta     "_s);
        hold(t, 500, [this, t] { login(t); });
    }
}

// ---------------------------------------------------------------- steps

void TMicroTerminalGertec::enterTable(int t)
{
    Term& term = terms_[size_t(t)];
    if (term.input.isEmpty() || term.input == u"*"_s)
        return;
    bool number = false;
    const int typed = term.input.toInt(&number);
    if (!number || typed < 1) {
        term.table.clear();
        tablePrompt(t);
        return;
    }
    term.table = shell::FormatZeroPadded(typed, 3);
    db::Query q;
    if (!firstGertecRow(hub_, q, u"select mesa,situacao from mesas where mesa="_s + db::quote(term.table))) {
        term.table.clear();
        message(t, u"Mesa nao existe!    "_s);
        hold(t, 600, [this, t] { tablePrompt(t); });
        return;
    }
    const QString situacao = q.field(1).asString().trimmed().toUpper();
    const bool busy = situacao == u"F"_s || situacao == u"I"_s || situacao == u"D"_s;
    if (term.mode == 1) {
        if (busy || situacao == u"C"_s) {
            peoplePrompt(t);
        } else if (situacao == u"L"_s) {
            message(t, u"A mesa esta livre!  "_s);
            hold(t, 600, [this, t] { tablePrompt(t); });
        }
        return;
    }
    if (busy) {
        productPrompt(t, true);
    } else if (situacao == u"L"_s) {
        productPrompt(t);
    } else if (situacao == u"C"_s) {
        message(t, u"Mesa em Pre-conta!  "_s, u"1-Continuar 0-Outra "_s);
        cursor(t, 2, 20);
        term.state = 3;
    }
}

void TMicroTerminalGertec::enterProduct(int t, bool pizzaStep)
{
    Term& term = terms_[size_t(t)];
    const auto again = [this, t, pizzaStep] {
        if (pizzaStep)
            pizzaProductPrompt(t);
        else
            productPrompt(t);
    };
    term.noteCode.clear();
    term.noteText.clear();
    QString code = term.input;
    const qsizetype dot = term.input.indexOf(u'.');
    if (dot >= 1) {
        code = term.input.left(dot);
        term.noteCode = term.input.mid(dot + 1);
        db::Query q;
        if (firstGertecRow(hub_, q, u"select descricao from obscoz where codigo="_s + db::quote(term.noteCode)))
            term.noteText = q.field(0).asString();
        if (term.noteText.trimmed().isEmpty()) {
            term.noteCode.clear();
            message(t, u"Obs nao localizada  "_s, u"Tente novamente     "_s);
            hold(t, 500, again);
            return;
        }
    }
    if (code.isEmpty()) {
        message(t, u"Atencao:"_s, u"Informa o produto"_s);
        cursor(t, 2, 20);
        hold(t, 400, again);
        return;
    }
    if (code == u"."_s) {
        printUnsent(t);
        login(t);
        return;
    }
    const QString found = findProduct(term, code, true);
    if (found.isEmpty()) {
        message(t, u"Prod. nao cadastrado"_s);
        cursor(t, 2, 1);
        hold(t, 1000, again);
        return;
    }
    term.product = found;
    if (pizzaStep) {
        term.pizzaGroup = term.group;
        term.state = 10;
        itemLine(t, u"Prod:"_s, u" Ft:1"_s);
    } else {
        term.state = 7;
        itemLine(t, u"Prod:"_s, u" Qt:1"_s);
    }
}

void TMicroTerminalGertec::enterQuantity(int t, bool pizzaStep)
{
    Term& term = terms_[size_t(t)];
    const QString suffix = pizzaStep ? u" Ft:1"_s : u" Qt:1"_s;
    const auto again = [this, t, suffix] { itemLine(t, u"Prod:"_s, suffix); };
    const QString typed = terminalQuantity(term.input);
    double value = 0;
    if (!shell::TryTextToFloat(typed, value)) {
        message(t, u"Qtd. incorreta      "_s);
        hold(t, 1000, again);
        return;
    }
    if (value < 0) {
        message(t, u"Qtd. negativa       "_s, u"Informar novamente"_s);
        hold(t, 1000, again);
        return;
    }
    if (value > maxQuantity()) {
        message(t, u"Qtd. nao permitida  "_s, u"Informar novamente"_s);
        hold(t, 800, again);
        return;
    }
    if (pizzaStep) {
        term.pizzaSlices = typed;
        flavourPrompt(t);
        return;
    }
    if (value == 0) {
        message(t, u"Prod: "_s + term.product + u" Qt:1"_s, term.description.left(20));
        cursor(t, 1, 16);
        return;
    }
    term.quantity = typed;
    db_.LancarVendaTerminal(term.waiter, term.table, term.product, term.quantity, term.noteText,
                            shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao), 0);
    term.product.clear();
    term.quantity.clear();
    term.noteText.clear();
    productPrompt(t);
}

void TMicroTerminalGertec::enterFlavour(int t)
{
    Term& term = terms_[size_t(t)];
    term.noteCode.clear();
    term.noteText.clear();
    if (term.input.isEmpty()) {
        message(t, u"Atencao:"_s, u"Informa o sabor"_s);
        cursor(t, 2, 20);
        hold(t, 400, [this, t] { flavourPrompt(t, true); });
        return;
    }
    if (term.input == u"."_s)
        return;
    Term found = term;
    const QString code = findProduct(found, term.input, false);
    if (code.isEmpty()) {
        message(t, u"Prod. nao cadastrado"_s, u"nao associado a grupo"_s);
        cursor(t, 2, 1);
        hold(t, 1000, [this, t] { flavourPrompt(t, true); });
        return;
    }
    if (found.group != term.pizzaGroup) {
        message(t, u"  Grupo de Produto  "_s, u"   nao associado!   "_s);
        hold(t, 800, [this, t] { flavourPrompt(t); });
        return;
    }
    term.product = code;
    term.description = found.description;
    term.bySupplier = false;
    term.state = 12;
    itemLine(t, u"Fatia:"_s, u" Ft:1"_s);
}

void TMicroTerminalGertec::enterFlavourSlices(int t)
{
    Term& term = terms_[size_t(t)];
    const auto refuse = [this, t](const QString& line1, const QString& line2, int ms) {
        message(t, line1, line2);
        hold(t, ms, [this, t] {
            Term& term = terms_[size_t(t)];
            message(t, u"Prod:"_s + term.product + u" Ft:1"_s, term.description.left(20));
            term.flavourSlices = u"1"_s;
        });
    };
    const QString typed = terminalQuantity(term.input);
    double value = 0;
    if (!shell::TryTextToFloat(typed, value))
        return refuse(u"Qtd. incorreta      "_s, {}, 1000);
    if (value < 0)
        return refuse(u"Qtd. negativa       "_s, u"Informar novamente"_s, 1000);
    if (value > maxQuantity())
        return refuse(u"Qtd. nao permitida  "_s, u"Informar novamente"_s, 800);
    term.flavourSlices = typed;
    QString taken;
    db_.LancarFatiasPizzaTerminal(GertecTerminalAddress(t), term.product, term.pizzaSlices, term.flavourSlices, taken);
    const qint64 recorded = shell::ParseIntegerText(taken), slices = shell::ParseIntegerText(term.pizzaSlices);
    if (recorded == slices) {
        message(t, u"Efetivar a pizza    "_s, u"agora? 1-Sim 0-Nao  "_s);
        cursor(t, 2, 20);
        term.state = 13;
    } else if (recorded > slices) {
        message(t, u"Atencao:            "_s, u"Fatias excedente    "_s);
        cursor(t, 2, 20);
        hold(t, 800, [this, t] { flavourPrompt(t); });
    } else {
        flavourPrompt(t);
    }
}

void TMicroTerminalGertec::confirmPizza(int t)
{
    Term& term = terms_[size_t(t)];
    const QString address = GertecTerminalAddress(t);
    if (term.input == u"0"_s) {
        // Only this terminal's flavours are forgotten: the table's items stay.
        db_.ApagarFatiasPizzaTerminal(address);
        message(t, u"Sabores Excluidos   "_s);
        cursor(t, 2, 1);
        term.mode = 0;
        hold(t, 600, [this, t] { tablePrompt(t); });
        return;
    }
    if (term.input != u"1"_s)
        return;
    db::Query flavours(&hub_.Tmp);
    hub_.sql().OpenQueryRetrying(flavours, hub_.Tmp,
                                 u"select recno,terminal,codigo,fatias,totalfatias from pizzaterm where terminal="_s
                                     + db::quote(address) + u" order by recno"_s,
                                 false);
    // The pizza's slices are the terminal's total, stored on each flavour.
    std::vector<PizzaFlavour> rows;
    double slices = 0;
    for (flavours.first(); !flavours.eof(); flavours.next()) {
        rows.push_back({.codigo = flavours.field(2).asString(), .fatias = flavours.field(3).asFloat()});
        slices = flavours.field(4).asFloat();
    }
    const QString empresa = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    double price = 0;
    if (db_.settings().maiorValorPizza) {
        for (const PizzaFlavour& f : rows) {
            db::Query p;
            if (firstGertecRow(hub_, p, u"select precovenda from estoque where empresa="_s + db::quote(empresa) + u" and codigo="_s
                                            + db::quote(f.codigo)))
                price = pizzaValue(true, price, p.field(0).asFloat());
        }
    }
    // The shares in hundredths, the last one taking what makes up the whole.
    sharePizza(rows, slices, 2);
    postPizzaSlices(db_, rows, {.garcom = term.waiter, .destino = term.table, .empresa = empresa, .preco = price});
    db_.ApagarFatiasPizzaTerminal(address);
    term.product.clear();
    term.quantity.clear();
    term.noteText.clear();
    productPrompt(t);
}

void TMicroTerminalGertec::enterPeople(int t)
{
    Term& term = terms_[size_t(t)];
    if (term.input == u"*"_s)
        return;
    bool number = false;
    term.people = term.input.toInt(&number);
    if (!number)
        term.people = 0;
    const bool mt720 = model_ == u"Gertec MT720"_s;
    if (term.people < 1) {
        message(t, mt720 ? u"Qtd. invalida!      "_s : u"Quantidade invalida!"_s);
        cursor(t, 2, 1);
        return;
    }
    CriarPreContaTerminal(db_, term.table, QString::number(term.people), term.prePrinter, term.prePaper);
    if (mt720)
        message(t, u"Pre-conta Impressa? "_s, u"Tecle ENTER         "_s);
    else
        message(t, u"Pre-conta Impressa? Tecle ENTER!"_s);
    term.state = 0;
    term.mode = 0;
}

void TMicroTerminalGertec::askUnsent(int t)
{
    Term& term = terms_[size_t(t)];
    if (VerificarSeExisteItemParaImpressao(term.table)) {
        message(t, u"Imprimir pendentes  "_s, u"[0-Não] [1-Sim] [  ]"_s);
        cursor(t, 2, 18);
        term.state = 5;
    } else {
        term.mode = 0;
        tablePrompt(t);
    }
}

void TMicroTerminalGertec::answerUnsent(int t)
{
    Term& term = terms_[size_t(t)];
    if (term.input == u"0"_s) {
        ApagarItensPendentesMesa(term.table);
        message(t, u"Itens Excluidos"_s);
        cursor(t, 2, 1);
        term.mode = 0;
        hold(t, 600, [this, t] { tablePrompt(t); });
    } else if (term.input == u"1"_s) {
        printUnsent(t);
        term.product.clear();
        term.quantity.clear();
        term.noteText.clear();
        term.mode = 0;
        login(t);
    }
}

// The table's unsent items to their printers, when the installation asks
// for it; a printing failure leaves the dialogue going.
void TMicroTerminalGertec::printUnsent(int t)
{
    const Term& term = terms_[size_t(t)];
    if (!shell::cfg::get(hub_.settings, shell::cfg::terminalimpautomatica) || term.table.isEmpty())
        return;
    try {
        ImprimirProdutoTerminal(db_, term.table, shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao));
    } catch (const std::exception&) {
    }
}

void TMicroTerminalGertec::togglePizza(int t)
{
    Term& term = terms_[size_t(t)];
    if (term.pizza) {
        term.pizza = false;
        productPrompt(t, true);
        return;
    }
    message(t, u"**** MODO PIZZA ****"_s);
    db_.ApagarFatiasPizzaTerminal(GertecTerminalAddress(t));
    term.pizza = true;
    hold(t, 800, [this, t] { pizzaProductPrompt(t); });
}

// ---------------------------------------------------------------- look-ups

QString TMicroTerminalGertec::GertecTerminalAddress(int t) const
{
    quint32 addresses[256];
    pmtg().mt_connectlist(addresses);
    return QHostAddress(addresses[t & 0xFF]).toString();
}

void TMicroTerminalGertec::VerificaSeTerminalEhPreConta(int t)
{
    Term& term = terms_[size_t(t)];
    db::Query q;
    if (firstGertecRow(hub_, q, u"select ipterminal,impressora,precontapapel from termpreconta where ipterminal="_s
                                    + db::quote(GertecTerminalAddress(t)))) {
        term.preAddress = q.field(0).asString();
        term.prePrinter = q.field(1).asString();
        term.prePaper = q.field(2).asString();
    }
}

bool TMicroTerminalGertec::VerificarSeExisteItemParaImpressao(const QString& table)
{
    const QString numero = hub_.sql().LookupFieldValue(u"mesas"_s, hub_.ZivaraRede, u"mesa"_s, table, u"numerovenda"_s);
    if (numero.trimmed().isEmpty())
        return false;
    db::Query q;
    return firstGertecRow(hub_, q,
                          u"select recno from vendadet where numero="_s + db::quote(numero) + u" and empresa="_s
                              + db::quote(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao))
                              + u" and (converte='' or converte is null)"_s);
}

// The table's items not yet sent to the kitchen go, their stock back.
void TMicroTerminalGertec::ApagarItensPendentesMesa(const QString& table)
{
    const QString numero = hub_.sql().LookupFieldValue(u"mesas"_s, hub_.ZivaraRede, u"mesa"_s, table, u"numerovenda"_s);
    if (numero.trimmed().isEmpty())
        return;
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    db::Query lines;
    if (!hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraRede,
                                      u"select recno,codigo,qtde,empresabaixa from vendadet where numero="_s
                                          + db::quote(numero) + u" and empresa="_s + db::quote(company)
                                          + u" and (converte='' or converte is null) and tipo="_s
                                          + db::quote(lineType::Item),
                                      false)
        || lines.isEmpty())
        return;
    data::DocumentRecord r;
    r.kind = data::kind::Sale;
    r.numero = numero;
    for (lines.first(); !lines.eof(); lines.next()) {
        r.changes.push_back({.table = u"vendadet"_s, .key = {{u"recno"_s, lines.field(0).asString()}}, .remove = true});
        const QString stockCompany = lines.field(3).asString();
        r.estoque.append(QJsonObject{{u"codigo"_s, lines.field(1).asString()},
                                     {u"empresa"_s, stockCompany.isEmpty() ? company : stockCompany},
                                     {u"qtde"_s, -lines.field(2).asFloat()},
                                     {u"casas"_s, db_.settings().decimals}});
    }
    data::post(data::moduleOf(hub_), saleKind(), r, nullptr,
               {.audit = u"Restaurante"_s, .subject = u"Itens pendentes da mesa "_s + table});
    db_.SomaTotalTerminal(numero, company);
}

QString TMicroTerminalGertec::findProduct(Term& term, const QString& code, bool supplier)
{
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    db::Query q;
    // The code as typed, then with up to four zeros in front.
    if (findPaddedProduct(hub_, q, company, code, u"codigo,descricao,grupo"_s, 4)) {
        term.description = q.field(1).asString();
        term.group = q.field(2).asString();
        term.bySupplier = false;
        return q.field(0).asString();
    }
    if (supplier
        && firstGertecRow(hub_, q, u"select descricao,grupo,codigofornecedor from estoque where empresa="_s
                                       + db::quote(company) + u" and codigofornecedor="_s + db::quote(code))) {
        term.description = q.field(0).asString();
        term.group = q.field(1).asString();
        term.bySupplier = true;
        return code;
    }
    return {};
}

double TMicroTerminalGertec::maxQuantity() const
{
    return double(shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::RuzavirQtdeMaximaItens)));
}

} // namespace restaurant::internal
