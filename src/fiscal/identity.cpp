/*
 * Turns library return codes into message text, finds a coupon's customer, and moves the printer's
 * clock and identity into the shared FiscalState and the databases. The state is the carrier:
 * storePrinterIdentity first has readPrinterIdentity fill it through the front, then copies it to
 * the configgrl row in ZivaraLocal, and last has insertPrinterRow add an impfiscal row in
 * ZivaraRede when the serial is new there. insertPrinterRow reads nothing from the printer itself,
 * so the identity must be in the state before it runs.
 */
#include "fiscal/identity.h"
#include "fiscal/drivertext.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

// Each text opens with a comma so that it can follow a caller's own words. Codes without a case,
// such as 1, -9 or -27, give an empty string, so an empty result does not by itself mean success.
QString libraryReturnText(int code)
{
    switch (code) {
    case 0: return u", Erro de Comunicação !!!"_s;
    case -1: return u", Erro de Execução na Função. Verifique !!!"_s;
    case -2: return u", Parâmetro Inválido. Verifique !!!"_s;
    case -3: return u", Alíquota não programada. Verifique !!!"_s;
    case -4: return u", Arquivo BemaFI32.INI não encontrado, ele deve ficar no System do windows. Verifique !!!"_s;
    case -5: return u", Erro ao Abrir a Porta de Comunicação !!!"_s;
    case -6: return u", Impressora Desligada ou Desconectada !!!"_s;
    case -7: return u", Banco Não Cadastrado no Arquivo BemaFI32.ini !!!"_s;
    case -8: return u", Erro ao Criar ou Gravar no Arquivo Retorno.txt ou status.txt !!!"_s;
    case -18: return u", Não foi possível abrir arquivo intpos.001 !!!"_s;
    case -19: return u", Parâmetro diferente !!!"_s;
    case -20: return u", Transação cancelada pelo Operador !!!"_s;
    case -21: return u", A Transação não foi aprovada !!!"_s;
    case -22:
    case -23: return u", Não foi possível terminal a Impressão !!!"_s;
    // The appended hint begins with its own space, so none is added here.
    case -24: return u", Forma de pagamento não programada !!!"_s + kWhereFormsAreProgrammed;
    case -25: return u", Totalizador não fiscal não programado !!!"_s;
    case -26: return u", Transação já Efetuada !!!"_s;
    case -28: return u", Não há Informações para serem Impressas !!!"_s;
    default: return {};
    }
}

// A query that does not open gives the same blank result as an unknown name, so callers cannot
// tell the two apart. With several customers of one name, a single row is taken, and no order is
// set for which.
CouponCustomer couponCustomer(shell::HubContext& hub, const QString& displayName)
{
    CouponCustomer c;
    db::Query q;
    hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                u"select endereco,bairro,cidade,cgc,cpf,uf from cliente where fantasia="_s +
                                    db::quote(displayName) + u" limit 0,1"_s,
                                false);
    if (q.isOpen() && !q.isEmpty()) {
        c.endereco = q.fieldByName(u"endereco"_s).asString();
        c.bairro = q.fieldByName(u"bairro"_s).asString();
        c.cidade = q.fieldByName(u"cidade"_s).asString();
        c.cgc = q.fieldByName(u"cgc"_s).asString();
        c.cpf = q.fieldByName(u"cpf"_s).asString();
        c.uf = q.fieldByName(u"uf"_s).asString();
    }
    return c;
}

void readPrinterClock(shell::HubContext& hub, FiscalState& state, int (*call)(char* date, char* time))
{
    hub.clock().ReadServerDate();
    // The library writes straight into these buffers, so they must already have their six
    // characters, ddmmyy and hhmmss; a call that writes nothing leaves blanks to be converted.
    QByteArray date(6, ' '), time(6, ' ');
    call(date.data(), time.data());
    state.DataImpressora = fromBuffer(date);
    state.HoraImpressora = fromBuffer(time);
}

QString readPrinterIdentity(FiscalState& state, FiscalFront& front)
{
    QString value;
    front.LeInformacaoFiscal(u"mfadicional"_s, value);
    // Only this datum goes through a local, because it is trimmed before it reaches the state.
    state.EcfMfAdicional = value.trimmed();
    front.LeInformacaoFiscal(u"marcaecf"_s, state.EcfMarca);
    front.LeInformacaoFiscal(u"modeloecf"_s, state.EcfModelo);
    front.LeInformacaoFiscal(u"tipoecf"_s, state.EcfTipo);
    front.LeInformacaoFiscal(u"numerousuario"_s, state.EcfNumeroUsuario);
    QString gt;
    front.LeInformacaoFiscal(u"gt"_s, gt);
    // Parsing and formatting again drops the printer's own layout of the number, so the stored
    // total has the program's form.
    return shell::FormatGeneral(shell::ParseFloatText(gt.trimmed()));
}

void insertPrinterRow(shell::HubContext& hub, const FiscalState& state, const QString& serial, const QString& crz,
                      const QString& gt)
{
    QStringList values;
    // The order must match the column list below: the serial appears twice because it fills both
    // NumeroSerie and NumeroFabricacao.
    for (const QString& v : {shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao), serial, serial, state.EcfMfAdicional, state.EcfModelo,
                             state.EcfNumeroUsuario, crz, gt})
        values << db::quote(v);
    db::Query insert(&hub.ZivaraRede);
    if (!insert.exec(u"insert into impfiscal (empresa,NumeroSerie,NumeroFabricacao,mf_adicional,Modelo_Ecf,"
                     u"Numero_Usuario,ContadorReinicio,GT)  VALUES ("_s +
                     values.join(u","_s) + u")"_s))
        hub.auditLog().WriteAuditLog(u"Executa Sql Rede"_s, insert.lastErrorText());
}

void storePrinterIdentity(shell::HubContext& hub, FiscalState& state, FiscalFront& front, const QString& serial)
{
    // Read before anything is stored, since both the configuration row and the impfiscal row take
    // their values from the state.
    const QString gt = readPrinterIdentity(state, front);

    db::Query config;
    if (hub.sql().OpenQueryRetrying(config, hub.ZivaraLocal,
                              u"select recno,Tipo_Ecf,Marca_Ecf,identificacaofiscal,Numero_Usuario,mf_adicional,"
                              u"Modelo_Ecf from configgrl"_s,
                              false) &&
        !config.isEmpty()) {
        try {
            config.edit();
            // This serial comes from the state, not from the argument, so SerieFiscal must be set
            // before the call.
            config.fieldByName(u"IdentificacaoFiscal"_s).setAsString(state.SerieFiscal);
            config.fieldByName(u"mf_adicional"_s).setAsString(state.EcfMfAdicional);
            config.fieldByName(u"Modelo_Ecf"_s).setAsString(state.EcfModelo);
            config.fieldByName(u"Tipo_Ecf"_s).setAsString(state.EcfTipo);
            config.fieldByName(u"Marca_Ecf"_s).setAsString(state.EcfMarca);
            config.fieldByName(u"Numero_Usuario"_s).setAsString(state.EcfNumeroUsuario);
            config.post();
        } catch (const db::Error& e) {
            // A failed update is logged and the pending edit dropped, then the impfiscal step
            // still runs.
            hub.auditLog().WriteAuditLog(u"Grava Numero Serie"_s, QString::fromUtf8(e.what()));
            config.cancel();
        }
    }

    db::Query existing;
    hub.sql().OpenQueryRetrying(existing, hub.ZivaraRede,
                          u"select recno from impfiscal where numeroserie="_s + db::quote(serial) + u" limit 1"_s,
                          false);
    // A lookup that failed to open also ends here, so a serial is inserted only when its absence
    // is confirmed.
    if (!existing.isOpen() || !existing.isEmpty())
        return;
    // The reduction counter is asked of the printer only now, as only a new row needs it.
    QString crz;
    front.LeInformacaoFiscal(u"Crz"_s, crz);
    insertPrinterRow(hub, state, serial, crz, gt);
}

} // namespace fiscal::internal
