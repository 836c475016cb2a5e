#include "restaurant/terminals/tr100.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/devices/terminals/ca100.h"
#include "platform/ui/messagebox.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/terminals/requestlines.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"

using namespace Qt::StringLiterals;
using devices::terminals::ca100;

namespace restaurant::internal {

TMicroterminalTr100::TMicroterminalTr100(TRuzavirDb& db, QObject* parent) : QObject(parent), db_(db)
{
    setObjectName(u"TR100"_s);
    timer_.setInterval(300);
    connect(&timer_, &QTimer::timeout, this, &TMicroterminalTr100::Timer1Timer);
}

TMicroterminalTr100::~TMicroterminalTr100()
{
    FormClose();
}

bool TMicroterminalTr100::portOpened(int result)
{
    const QString nick = shell::currentNickname();
    if (result == 2)
        ui::ShowMessageBox(nick + u", Erro 2 ao abrir porta de comunicação, Execute o Cf100 para Configurar a Porta  !!!"_s,
                           u"Porta não encontrada"_s, u"OK"_s);
    else if (result == 5)
        ui::ShowMessageBox(nick + u", Erro 5 ao abrir porta de comunicação, Porta Ocupada ! Verifique se outra aplicação não está utilizando a porta !!!"_s,
                           u"Porta ocupada"_s, u"OK"_s);
    return result == 0;
}

bool TMicroterminalTr100::FormShow()
{
    open_ = portOpened(ca100().StartCom());
    if (!open_) {
        FormClose();
        return false;
    }
    terminals_ = ca100().NTerm();
    if (terminals_ > kTerminals) {
        db_.hub().auditLog().WriteAuditLog(u"MicroTerminal"_s, u"TR100: "_s + QString::number(terminals_)
                                                                   + u" terminais na linha, atendidos os "_s
                                                                   + QString::number(kTerminals) + u" primeiros"_s);
        terminals_ = kTerminals;
    }
    timer_.start();
    return true;
}

void TMicroterminalTr100::FormClose()
{
    timer_.stop();
    if (open_)
        ca100().EndCom();
    open_ = false;
}

bool TMicroterminalTr100::ReopenTr100Port()
{
    timer_.stop();
    ca100().EndCom();
    open_ = portOpened(ca100().StartCom());
    if (!open_) {
        deleteLater();
        return false;
    }
    timer_.start();
    return true;
}

void TMicroterminalTr100::Timer1Timer()
{
    if (!open_)
        return;
    if (ca100().CommError() != 0 && !ReopenTr100Port())
        return;
    for (int t = 0; t < terminals_; ++t) {
        char buffer[250];
        if (ca100().ReadFromTerm(t, buffer) <= 0)
            continue;
        lastMessage_[size_t(t)] = tr100Message(buffer, sizeof buffer);
        lastAnswer_[size_t(t)] = ProcessTr100Order(lastMessage_[size_t(t)]);
        ca100().SendToTerm(t, lastAnswer_[size_t(t)].toLatin1().constData());
    }
}

QString TMicroterminalTr100::ProcessTr100Order(const QString& message)
{
    shell::HubContext& hub = db_.hub();
    QString answer = u"OK"_s;
    const Tr100Order order = readTr100Order(message);
    const QString& table = order.table;
    const QString& code = order.code;
    const QString& quantity = order.quantity;

    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select situacao from mesas where mesa="_s + db::quote(table) + u" limit 1"_s, false)
        || q.isEmpty())
        answer = u"Mesa nao Existe "_s;
    else if (q.field(0).asString().trimmed().toUpper() == u"C"_s)
        answer = u"Em Pre-Conta    "_s;

    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    QString found;
    QString tried = code;
    for (int zeros = 0; zeros <= 4 && found.isEmpty() && !code.isEmpty(); ++zeros, tried.prepend(u'0'))
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select codigo from estoque where empresa="_s + db::quote(company)
                                                               + u" and codigo="_s + db::quote(tried) + u" limit 1"_s, false)
            && !q.isEmpty())
            found = tried;
    if (found.isEmpty())
        return u"Produto inexiste"_s;
    if (answer == u"OK"_s)
        db_.LancarVendaTerminal(shell::currentNickname(), table, found, quantity, QString(), QString(), 0);
    return answer;
}

} // namespace restaurant::internal
