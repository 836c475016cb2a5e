// Prospect conversion: a potential customer becomes a customer after the
// customer register's mandatory-field rules and the duplicate checks.
#include "shell/routines/office.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include <optional>

namespace shell {

namespace {

QString text(const db::Query& q, const char* field) { return q.textOf(QLatin1String(field)); }

// A date field as an SQL literal; null when empty.
QString dateLiteral(const db::Query& q, const char* field)
{
    // A field the query does not have counts as empty too; that test comes first because the
    // others need a valid index.
    const int i = q.fieldIndex(QLatin1String(field));
    if (i < 0 || q.field(i).isNull() || !q.field(i).asDate().isValid())
        return QStringLiteral("null");
    return db::sqlDate(q.field(i).asDate());
}

// Tells a real number from an empty mask: "000.000.000-00" counts as absent. The 14 digits of a
// CNPJ fit in a long long; a number too long for it converts to 0 and counts as absent as well.
bool hasDigitValue(const QString& value) { return KeepDigits(value).toLongLong() != 0; }

} // namespace

// Works on the current row of `prospect` in three stages: mandatory fields, duplicates, insert.
// True means the customer row was inserted. The first two stages show their own message before
// returning false, while a failed insert returns false without one. The prospect's own row is not
// changed here, so what happens to it is up to the caller.
bool OfficeRoutines::ConvertProspectToCustomer(db::Query& prospect, bool audit)
{
    // Only shows the message; the code that calls it must still clear `valid` or return.
    auto refuse = [](const QString& message) {
        ui::ShowMessageBox(withNickname(message), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
    };
    auto mandatory = [](const QString& label) {
        return label + QStringLiteral(" não pode ficar em Branco, você pode definir na configuração se este campo deve ser "
                                      "Obrigatório !!!");
    };

    // Every mandatory field is checked; each failing one shows its message.
    bool valid = true;
    // Either number is enough: a prospect with a CPF passes even when the CNPJ is set as
    // mandatory. With both absent and both options on, two messages appear.
    if (!hasDigitValue(text(prospect, "Cpf")) && !hasDigitValue(text(prospect, "Cgc"))) {
        if (shell::cfg::isOn(hub_, shell::cfg::networkOption::ClienteCpfObriga)) {
            refuse(mandatory(QStringLiteral("CPF")));
            valid = false;
        }
        if (shell::cfg::isOn(hub_, shell::cfg::networkOption::ClienteCnpjObriga)) {
            refuse(mandatory(QStringLiteral("CNPJ")));
            valid = false;
        }
    }
    struct Required {
        const char* field;
        shell::cfg::NetworkOption option;
        const char* label;
    };
    // Pairs each prospect field with the network option that makes it mandatory and the label
    // shown to the user. A new mandatory field needs only a row here. The labels are not plain
    // ASCII, hence the fromUtf8 below.
    static const Required required[] = {
        {"Endereco", shell::cfg::networkOption::ClienteEnderecoObriga, "Endereço"},
        {"Bairro", shell::cfg::networkOption::ClienteBairroObriga, "Bairro"},
        {"Vendedor", shell::cfg::networkOption::clientevendedorobriga, "Vendedor"},
        {"Cidade", shell::cfg::networkOption::clientecidadeobriga, "Cidade"},
        {"Estado", shell::cfg::networkOption::clienteestadoobriga, "Estado"},
        {"Indicacao", shell::cfg::networkOption::clienteindicacaoobriga, "Indicação"},
        {"Ciente", shell::cfg::networkOption::clienteorigemindicacaoobriga, "Origem de Indicação"},
        {"Atividade", shell::cfg::networkOption::clienteatividadeobriga, "Atividade"},
    };
    for (const Required& r : required) {
        if (text(prospect, r.field).isEmpty() && shell::cfg::isOn(hub_, r.option)) {
            refuse(mandatory(QString::fromUtf8(r.label)));
            valid = false;
        }
    }
    // Stops only now, so that the user has seen all the missing fields at once, and before the
    // customer table is searched.
    if (!valid)
        return false;

    // Duplicates among the customers: display name, then CPF, then CNPJ.
    const QString fantasia = text(prospect, "Fantasia");
    const QString cpf = text(prospect, "Cpf");
    const QString cgc = text(prospect, "Cgc");
    // Uses a query of its own for each search, which leaves `prospect` on its row for the values
    // read further down.
    auto exists = [&](const QString& column, const QString& value) {
        db::Query q;
        return hub_.sql().LocateFields(q, hub_.ZivaraRede, QStringLiteral("cliente"), column, value, QStringLiteral("recno"), QString());
    };
    // Optional rather than a plain text, because the display name is searched even when empty, and
    // an empty duplicate must still differ from none.
    std::optional<QString> duplicate;
    // The first match ends the search, so one message names one value. An empty CPF or CNPJ is
    // skipped; otherwise customers without one could pass for duplicates.
    if (exists(QStringLiteral("fantasia"), fantasia))
        duplicate = fantasia;
    else if (!cpf.isEmpty() && exists(QStringLiteral("cpf"), cpf))
        duplicate = cpf;
    else if (!cgc.isEmpty() && exists(QStringLiteral("cgc"), cgc))
        duplicate = cgc;
    if (duplicate) {
        refuse(QStringLiteral("[") + *duplicate + QStringLiteral("] já cadastrado em cliente !!!"));
        return false;
    }

    // The order must follow the column list of the insert below, 31 values for 31 columns. Nearly
    // all are quoted texts, so two swapped lines would raise no SQL error and just fill the wrong
    // columns. Add or move a value and its column together.
    QStringList values;
    auto add = [&](const QString& value) { values << db::quote(value); };
    add(fantasia);
    add(text(prospect, "Nome"));
    add(text(prospect, "Atividade"));
    add(text(prospect, "Extra1"));
    add(text(prospect, "Extra2"));
    add(text(prospect, "Ciente"));
    add(text(prospect, "Empresa"));
    add(text(prospect, "Apelido"));
    add(text(prospect, "TipoCli"));
    add(text(prospect, "PlanoSaude"));
    add(text(prospect, "Indicacao"));
    add(text(prospect, "Historico"));
    add(text(prospect, "Identidade"));
    add(cpf);
    values << FormatSqlDate(cfg::get(hub_.settings, cfg::DataDisplay));  // clientedesde
    // Goes in without `add`, whose quotes would turn the null of an empty date into the text
    // 'null'.
    values << dateLiteral(prospect, "Nascimento");
    add(text(prospect, "Aniversario"));
    add(cgc);
    add(text(prospect, "InscricaoEstadual"));
    add(text(prospect, "Endereco"));
    add(text(prospect, "Bairro"));
    add(text(prospect, "Cidade"));
    add(text(prospect, "UF"));
    add(text(prospect, "Estado"));
    add(text(prospect, "CEP"));
    add(text(prospect, "FoneResidencial"));
    // Two prospect fields share one customer column: "3222-1000" and "99999-2000" become
    // "3222-1000/99999-2000". The slash is written even when one side is empty.
    add(text(prospect, "FoneComercial") + QLatin1Char('/') + text(prospect, "Celular"));
    add(text(prospect, "FAX"));
    add(text(prospect, "Email"));
    add(text(prospect, "Vendedor"));
    add(text(prospect, "InscricaoMunicipal"));
    const bool inserted = hub_.sql().ExecNetworkSql(
        QStringLiteral("insert into cliente (fantasia,nome,atividade,extra1,extra2,ciente,empresa,apelido,tipocli,planosaude,"
                       "Indicacao,historico,Identidade,cpf,clientedesde,nascimento,aniversario,cgc,inscricaoestadual,endereco,"
                       "bairro,cidade,uf,estado,cep,foneresidencial,fonecomercial,fax,email,vendedor,inscricaomunicipal)   VALUES (")
        + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    if (!inserted)
        return false;
    // Comes after the insert, so a failed one is not logged as a conversion. A caller passing
    // false can write the entry itself through AuditProspectConversion.
    if (audit)
        AuditProspectConversion(fantasia);
    return true;
}

// An empty `failure` means success, so a caller reporting a failure must pass a text that is not
// empty, or the log will say the customer was converted.
void OfficeRoutines::AuditProspectConversion(const QString& fantasia, const QString& failure)
{
    hub_.auditLog().WriteAuditLog(QStringLiteral("Cenversão"),
                                  failure.isEmpty() ? QStringLiteral("Conversão de Cliente Potencial [") + fantasia
                                                          + QStringLiteral("] em Cliente Definitivo.")
                                                    : QStringLiteral("Conversão de Cliente Potencial [") + fantasia
                                                          + QStringLiteral("] não gravada, nada foi alterado: ") + failure);
}

} // namespace shell
