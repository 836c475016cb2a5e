#include "restaurant/terminals/concentrator.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/devices/terminals/wtechlpt.h"
#include "platform/ui/pacing.h"
#include "restaurant/kitchentickets.h"
#include "restaurant/preaccount.h"
#include "restaurant/ruzavirdb.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/staffpasswords.h"
#include <exception>

using namespace Qt::StringLiterals;
using devices::terminals::wtechlpt;

namespace restaurant::internal {

namespace {

// The library's calls: a failure inside one is left behind.
template <class Call>
void concentratorCall(Call call)
{
    try {
        call();
    } catch (const std::exception&) {
    }
}

bool firstConcentratorRow(shell::HubContext& hub, db::Query& q, const QString& sql)
{
    return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql + u" limit 1"_s, false) && !q.isEmpty();
}

QString listedQuantity(double value)
{
    return shell::FormatGeneral(value);
}

} // namespace

TMicroTerminalConcentrador::TMicroTerminalConcentrador(TRuzavirDb& db, Line line, QObject* parent)
    : QObject(parent), db_(db), hub_(db.hub()), line_(line)
{
    setObjectName(line == Line::Rs485 ? u"Acessa Terminal RS - 485"_s : u"Acessa Terminal TCP-IP"_s);
    if (line == Line::Rs485) {
        terminals_ = 5;
    } else {
        const qint64 highest = shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::MicroTerminalQtde));
        terminals_ = highest < 0 ? 0 : int(highest) + 1;
        if (terminals_ > kTerminals) {
            hub_.auditLog().WriteAuditLog(u"MicroTerminal"_s, u"Concentrador TCP-IP: terminais acima de "_s
                                                                  + QString::number(kTerminals - 1) + u" não atendidos"_s);
            terminals_ = kTerminals;
        }
    }
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &TMicroTerminalConcentrador::TimerLancamentoTimer);
    Ginicia();
}

TMicroTerminalConcentrador::~TMicroTerminalConcentrador()
{
    timer_.stop();
}

void TMicroTerminalConcentrador::Ginicia()
{
    concentratorCall([this] {
        wtechlpt().ConfigLpt(888, int(shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::MicroTerminalTimeOut))));
    });
    for (int t = 0; t < terminals_; ++t) {
        terms_[size_t(t)] = Term{};
        for (int n = 0; n < (line_ == Line::Rs485 ? 2 : 5); ++n)
            concentratorCall([t] { wtechlpt().Dll_Clear(static_cast<unsigned char>(t)); });
    }
    timer_.start();
}

bool TMicroTerminalConcentrador::idle() const
{
    for (const Term& term : terms_)
        if (term.held)
            return false;
    return true;
}

bool TMicroTerminalConcentrador::shop() const
{
    return line_ == Line::Rs485 && shell::cfg::text(hub_.settings, shell::cfg::RuzavirPerfil) == u"Loja"_s;
}

QString TMicroTerminalConcentrador::company(const Term& term) const
{
    if (line_ == Line::Tcp)
        return {};
    return term.company.trimmed().isEmpty() ? shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao) : term.company;
}

void TMicroTerminalConcentrador::TimerLancamentoTimer()
{
    for (int t = 0; t < terminals_; ++t) {
        if (terms_[size_t(t)].held)
            continue;
        try {
            step(t);
        } catch (const std::exception&) {
            return;   // the step is tried again on the next pass
        }
    }
}

void TMicroTerminalConcentrador::hold(int t, int ms, std::function<void()> then)
{
    terms_[size_t(t)].held = true;
    QTimer::singleShot(ui::paced(ms), this, [this, t, then = std::move(then)] {
        terms_[size_t(t)].held = false;
        then();
    });
}

void TMicroTerminalConcentrador::showAt(int t, int position, const QString& text)
{
    concentratorCall([&] {
        wtechlpt().Dll_PosCur(static_cast<unsigned char>(t), 0, position);
        wtechlpt().Dll_Display(static_cast<unsigned char>(t), text.toLatin1().constData());
    });
}

void TMicroTerminalConcentrador::refuse(int t, const QString& text, int ms, int next)
{
    concentratorCall([t] { wtechlpt().Dll_Clear(static_cast<unsigned char>(t)); });
    if (line_ == Line::Rs485) {
        showAt(t, 0, text);
        hold(t, ms, [this, t, next] { terms_[size_t(t)].state = next; });
        return;
    }
    // Written 20 times over, the cursor first at position 0: one writing a
    // step of the terminal's own, the other terminals served between them.
    // The step holds itself only weakly: the pending pause keeps it alive,
    // and it is freed once the last writing ran.
    auto write = std::make_shared<std::function<void(int)>>();
    *write = [this, t, text, next, weak = std::weak_ptr<std::function<void(int)>>(write)](int left) {
        showAt(t, 0, text);
        if (left <= 1) {
            terms_[size_t(t)].state = next;
            return;
        }
        if (auto self = weak.lock())
            hold(t, 10, [self, left] { (*self)(left - 1); });
    };
    (*write)(20);
}

// ---------------------------------------------------------------- fields

void TMicroTerminalConcentrador::BeginFieldInput(int t, const QString& mask)
{
    Field& f = terms_[size_t(t)].field;
    if (f.active)
        return;
    f = Field{.mask = mask, .value = {}, .position = 1, .active = true};
}

bool TMicroTerminalConcentrador::FeedFieldKey(int t)
{
    Field& f = terms_[size_t(t)].field;
    if (!f.active)
        return false;
    unsigned char key = 0;
    concentratorCall([&] { key = wtechlpt().Dll_Get(static_cast<unsigned char>(t)); });
    const auto echo = [t](char c) { concentratorCall([&] { wtechlpt().Dll_Echo(static_cast<unsigned char>(t), c); }); };
    const auto done = [&f] {
        f.active = false;
        return true;
    };
    if (key == 0)
        return false;
    if (key == 13)
        return done();
    if (key == 127) {
        if (f.position == 1) {
            f.value = QString(QChar(127));
            return done();
        }
        --f.position;
        echo(8);
        return false;
    }
    if (key == 8) {
        if (f.position > 1) {
            --f.position;
            if (f.position > 1 && (f.mask[f.position - 2] == u'/' || f.mask[f.position - 2] == u'.'))
                --f.position;
            f.value.chop(1);
            echo(8);
        }
        return false;
    }
    if (f.position <= f.mask.size() && (f.mask[f.position - 1] == u'/' || f.mask[f.position - 1] == u'.')) {
        echo(f.mask[f.position - 1].toLatin1());
        ++f.position;
    }
    if (f.position > f.mask.size())
        return done();
    const QChar c = QChar::fromLatin1(char(key));
    const QChar m = f.mask[f.position - 1];
    bool accepted = false;
    if (m == u'X' || m == u'*')
        accepted = true;
    else if (m == u'9')
        accepted = c.isDigit() || c == u'-' || c == u'/';
    else if (m == u'A')
        accepted = c >= u'A' && c <= u'Z';
    if (!accepted)
        return false;
    f.value += c;
    echo(m == u'*' ? '*' : char(key));
    ++f.position;
    return f.position > f.mask.size() ? done() : false;
}

void TMicroTerminalConcentrador::prompt(int t, const QString& text, const QString& mask, int next)
{
    concentratorCall([t] { wtechlpt().Dll_Clear(static_cast<unsigned char>(t)); });
    showAt(t, 0, text);
    BeginFieldInput(t, mask);
    terms_[size_t(t)].state = next;
}

// ---------------------------------------------------------------- the dialogue

void TMicroTerminalConcentrador::step(int t)
{
    Term& term = terms_[size_t(t)];
    const bool tcp = line_ == Line::Tcp;
    switch (term.state) {
    case -5:
        term.waiter.clear();
        if (tcp)
            for (int n = 0; n < 3; ++n)
                concentratorCall([t] {
                    wtechlpt().Dll_Clear(static_cast<unsigned char>(t));
                    wtechlpt().Dll_PosCur(static_cast<unsigned char>(t), 0, 0);
                });
        prompt(t, shop() ? u" Vendedor: "_s : u"Garcom: "_s, u"**********"_s, -4);
        break;
    case -4:
        if (FeedFieldKey(t))
            TestaSenha(t);
        break;
    case 0:
        prompt(t, shop() ? u" Numero da Cartao: "_s : u"Numero da Mesa: "_s, u"XX99"_s, 1);
        break;
    case 1:
        if (!FeedFieldKey(t))
            break;
        if (term.field.value == u"."_s) {
            term.table.clear();
            term.state = -5;
        } else {
            TestaMesa(t);
        }
        break;
    case 4:
        prompt(t, shop() ? u" Codigo do Produto:"_s : u"Codigo do Produto:"_s,
               tcp ? u"XX999999"_s : u"XX9999999999999999"_s, 5);
        break;
    case 5:
        if (FeedFieldKey(t))
            productEntered(t);
        break;
    case 6:
        if (shop())
            term.quantity.clear();
        prompt(t, shop() ? u" Quantidade:"_s : u"Quantidade:"_s, u"XXXX"_s, 7);
        break;
    case 7:
        if (FeedFieldKey(t))
            TestaQuantidade(t);
        break;
    case 8:
        prompt(t, u"Obs Cozinha:"_s, QString(30, u'X'), 9);
        break;
    case 9:
        if (FeedFieldKey(t)) {
            term.note = term.field.value;
            term.state = 10;
        }
        break;
    case 10:
        concentratorCall([t] { wtechlpt().Dll_Clear(static_cast<unsigned char>(t)); });
        ChecaDados(t);
        break;
    case 11:
        if (FeedFieldKey(t))
            confirm(t);
        break;
    case 14:
        concentratorCall([t] { wtechlpt().Dll_PosCur(static_cast<unsigned char>(t), 0, 40); });
        BeginFieldInput(t, u"X"_s);
        term.state = 15;
        break;
    case 15:
        if (FeedFieldKey(t))
            SituacaoEscolhida(t);
        break;
    case 16:
        if (FeedFieldKey(t)) {
            if (term.field.value == u"S"_s)
                CriarPreContaTerminal(db_, term.table, u"0"_s,
                                      shell::cfg::text(hub_.settings, shell::cfg::ImpressoraPadraoPreConta).trimmed(), QString());
            term.state = 4;
        }
        break;
    default:
        break;
    }
}

void TMicroTerminalConcentrador::TestaSenha(int t)
{
    Term& term = terms_[size_t(t)];
    term.password = term.field.value;
    const bool tcp = line_ == Line::Tcp;
    // Enter alone is no password, on either line: nobody logs in by it.
    if (term.password.trimmed().isEmpty()) {
        term.waiter.clear();
        refuse(t, tcp ? u"Senha em Branco !!!! "_s : u" Senha em Branco !!!! "_s, 1000, -5);
        return;
    }
    const shell::StaffLogin staff = shell::FindStaffByPassword(hub_.ZivaraRede, term.password);
    if (staff.found) {
        term.waiter = staff.name;
        term.state = 0;
    } else {
        term.waiter.clear();
        refuse(t, tcp ? u"Senha Incorreta !!!! "_s : u" Senha Incorreta !!!! "_s, 1000, -5);
    }
}

void TMicroTerminalConcentrador::TestaMesa(int t)
{
    Term& term = terms_[size_t(t)];
    const QString typed = term.field.value;
    if (typed.trimmed().isEmpty()) {
        term.table.clear();
        refuse(t, u"Mesa Incorreta !!!! "_s, 1000, 0);
        return;
    }
    const QString table = shell::FormatZeroPadded(shell::ParseIntegerText(typed), 3);
    db::Query q;
    if (!firstConcentratorRow(hub_, q, u"select situacao,empresa,setor,garcompadrao from mesas where mesa="_s + db::quote(table))) {
        refuse(t, u"Mesa Incorreta !!!! "_s, 1000, 0);
        return;
    }
    const QString situacao = q.field(0).asString().trimmed().toUpper();
    if (line_ == Line::Rs485) {
        // The table's company and sector, this terminal's own.
        term.company = q.field(1).asString().trimmed();
        term.sector = q.field(2).asString().trimmed();
        if (!term.sector.isEmpty() && q.field(3).asString() != term.waiter) {
            refuse(t, u"Mesa fora do seu Setor !!!! "_s, 1000, 0);
            return;
        }
    }
    if (situacao == u"C"_s) {
        refuse(t, u"Mesa em Pre-Conta !!!! "_s, 1000, 0);
        return;
    }
    term.table = table;
    term.tableTyped = typed.trimmed();
    term.state = 4;
}

void TMicroTerminalConcentrador::productEntered(int t)
{
    Term& term = terms_[size_t(t)];
    const QString value = term.field.value;
    if (value.startsWith(u",P"_s)) {
        if (line_ == Line::Rs485) {
            ProcuraProdutoMesa(t, value.mid(2, 8));
        } else {
            concentratorCall([t] { wtechlpt().Dll_Clear(static_cast<unsigned char>(t)); });
            showAt(t, 0, u"Deseja Imprimir Pre-Conta ?"_s);
            BeginFieldInput(t, u"X"_s);
            term.state = 16;
        }
    } else if (value.startsWith(u",M"_s)) {
        ProcuraMesa(t);
    } else if (value == u"."_s) {
        term.product.clear();
        term.state = 0;
        printUnsent(t);
    } else if (value.isEmpty()) {
        if (line_ == Line::Tcp) {
            refuse(t, u"Produto em Branco !!!! "_s, 0, 4);
        } else {
            concentratorCall([t] { wtechlpt().Dll_Clear(static_cast<unsigned char>(t)); });
            term.state = 4;
        }
    } else {
        term.product = value;
        term.state = 6;
    }
}

void TMicroTerminalConcentrador::TestaQuantidade(int t)
{
    Term& term = terms_[size_t(t)];
    // A point typed is the decimal comma: "1.5" is one and a half.
    term.quantity = term.field.value;
    if (line_ == Line::Rs485 && term.quantity == u"."_s) {
        term.state = 4;
        return;
    }
    const qsizetype dot = term.quantity.indexOf(u'.');
    if (dot >= 0)
        term.quantity[dot] = u',';
    if (shell::ParseFloatText(term.quantity) > 0) {
        term.state = shop() ? 10 : 8;
        return;
    }
    term.quantity.clear();
    refuse(t, u"Quantidade Incorreta !!!! "_s, 1000, 6);
}

void TMicroTerminalConcentrador::ChecaDados(int t)
{
    Term& term = terms_[size_t(t)];
    term.code = term.product;
    term.note = term.note.trimmed();
    const QString defaultCompany = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    db::Query q;
    QString found;
    if (line_ == Line::Rs485
        && firstConcentratorRow(hub_, q, u"select descricao from estoque where empresa="_s + db::quote(defaultCompany)
                                             + u" and codigofornecedor="_s + db::quote(term.product)))
        found = term.product;
    QString tried = term.product;
    for (int zeros = 0; zeros <= 4 && found.isEmpty(); ++zeros, tried.prepend(u'0'))
        if (firstConcentratorRow(hub_, q, u"select descricao from estoque where empresa="_s + db::quote(defaultCompany)
                                              + u" and codigo="_s + db::quote(tried)))
            found = tried;
    if (found.isEmpty()) {
        term.code.clear();
        refuse(t, line_ == Line::Tcp ? u"Produto nao Existe !!!! "_s : u"Produto nao Encontrato !!!! "_s, 1000, 4);
        return;
    }
    term.code = found;
    term.description = q.field(0).asString();
    showAt(t, 0, term.table);
    showAt(t, 4, term.description.left(25));
    showAt(t, 26, u"QT:"_s + term.quantity);
    showAt(t, 34, u"S/N( )"_s);
    term.state = 11;
    concentratorCall([t] { wtechlpt().Dll_PosCur(static_cast<unsigned char>(t), 0, 38); });
    BeginFieldInput(t, u"A"_s);
}

void TMicroTerminalConcentrador::confirm(int t)
{
    Term& term = terms_[size_t(t)];
    if (term.field.value == u"N"_s) {
        refuse(t, line_ == Line::Tcp ? u"Operacao nao foi Efetuada !!!"_s : u" Operacao nao foi Efetuada !!!"_s, 2000, 4);
        return;
    }
    db_.LancarVendaTerminal(term.waiter, term.table, term.code, term.quantity, shop() ? QString() : term.note, company(term), 0);
    term.note.clear();
    concentratorCall([t] { wtechlpt().Dll_Clear(static_cast<unsigned char>(t)); });
    term.state = 4;
}

// The lines of the table's open sale in `order`: false when it has none.
bool TMicroTerminalConcentrador::tableLines(const Term& term, db::Query& rows, const QString& order)
{
    const QString numero = hub_.sql().LookupFieldValue(u"mesas"_s, hub_.ZivaraRede, u"mesa"_s, term.table, u"numerovenda"_s);
    if (numero.trimmed().isEmpty())
        return false;
    return hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraRede,
                                        u"select codigo,qtde,descricao from vendadet where numero="_s + db::quote(numero)
                                            + u" order by "_s + order,
                                        false);
}

void TMicroTerminalConcentrador::ProcuraProdutoMesa(int t, const QString& code)
{
    Term& term = terms_[size_t(t)];
    db::Query rows;
    const bool held = tableLines(term, rows, u"codigo"_s);
    QString tried = code;
    double sum = 0;
    QString description;
    for (int zeros = 0; held && zeros <= 5 && sum == 0; ++zeros) {
        if (zeros > 0)
            tried.prepend(u'0');
        for (rows.first(); !rows.eof(); rows.next())
            if (rows.field(0).asString() == tried) {
                sum += rows.field(1).asFloat();
                description = rows.field(2).asString();
            }
    }
    concentratorCall([t] { wtechlpt().Dll_Clear(static_cast<unsigned char>(t)); });
    showAt(t, 1, sum != 0 ? u" Qtde = "_s + listedQuantity(sum) + u"   "_s + description
                          : u"Produto ["_s + tried + u"] nao encontrado na Mesa ["_s + term.tableTyped + u"] !!"_s);
    hold(t, 2000, [this, t] {
        concentratorCall([t] {
            wtechlpt().Dll_Clear(static_cast<unsigned char>(t));
            wtechlpt().Dll_PosCur(static_cast<unsigned char>(t), 0, 0);
        });
        terms_[size_t(t)].state = 4;
    });
}

void TMicroTerminalConcentrador::ProcuraMesa(int t)
{
    Term& term = terms_[size_t(t)];
    db::Query rows;
    const bool held = tableLines(term, rows, u"descricao"_s);
    term.list.clear();
    term.listPosition = 0;
    concentratorCall([t] { wtechlpt().Dll_Clear(static_cast<unsigned char>(t)); });
    if (!held || rows.isEmpty()) {
        showAt(t, 1, u"nao foi encontrado Produto na mesa"_s);
        hold(t, 3000, [this, t] { terms_[size_t(t)].state = 4; });
        return;
    }
    // A line per run of rows of one code, every line kept.
    QString codigo, description;
    double sum = 0;
    const auto flush = [&] {
        if (!codigo.isNull())
            term.list << u"  "_s + codigo + u" "_s + description.left(21) + u" = "_s + listedQuantity(sum);
    };
    for (rows.first(); !rows.eof(); rows.next()) {
        if (rows.field(0).asString() != codigo || codigo.isNull()) {
            flush();
            codigo = rows.field(0).asString();
            if (codigo.isNull())
                codigo = u""_s;
            description = rows.field(2).asString();
            sum = 0;
        }
        sum += rows.field(1).asFloat();
    }
    flush();
    showAt(t, 1, term.list.value(0));
    hold(t, 1000, [this, t] { terms_[size_t(t)].state = 14; });
}

void TMicroTerminalConcentrador::SituacaoEscolhida(int t)
{
    Term& term = terms_[size_t(t)];
    const QString answer = term.field.value;
    if (answer == u"Z"_s && term.listPosition + 1 < term.list.size())
        ++term.listPosition;
    else if (answer == u"S"_s && term.listPosition > 0)
        --term.listPosition;
    concentratorCall([t] { wtechlpt().Dll_Clear(static_cast<unsigned char>(t)); });
    if (answer == u"."_s) {
        concentratorCall([t] { wtechlpt().Dll_PosCur(static_cast<unsigned char>(t), 0, 1); });
        term.state = 4;
        return;
    }
    showAt(t, 1, term.list.value(term.listPosition));
    term.state = 14;
}

void TMicroTerminalConcentrador::printUnsent(int t)
{
    const Term& term = terms_[size_t(t)];
    if (!shell::cfg::get(hub_.settings, shell::cfg::terminalimpautomatica) || term.table.isEmpty())
        return;
    const QString c = company(term);
    ImprimirProdutoTerminal(db_, term.table, c.isEmpty() ? shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao) : c);
}

} // namespace restaurant::internal
