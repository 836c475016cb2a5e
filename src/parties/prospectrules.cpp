#include "parties/prospectrules.h"
#include "parties/cascade.h"
#include "parties/companyrefusal.h"
#include "data/posting.h"
#include "parties/supplierrules.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/routines/office.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/prices.h"
#include "shell/routines/text.h"
#include <QDateTime>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

QString text(const db::Query& row, const char* field)
{
    const int i = row.fieldIndex(QString::fromLatin1(field));
    return i < 0 ? QString() : row.field(i).asString();
}

bool blank(const db::Query& row, const char* field) { return shell::TrimText(text(row, field)).isEmpty(); }

// A CPF or CNPJ holding more than its mask.
bool typed(const QString& number)
{
    for (QChar c : number)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

// The names stored upper-case without quotes.
bool upperCaseName(const QString& field)
{
    static const QStringList fields = {u"empresa"_s, u"fantasia"_s, u"nome"_s, u"apelido"_s, u"atividade"_s};
    return fields.contains(field.toLower());
}

} // namespace

QString ProspectRules::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

std::optional<Refusal> ProspectRules::checkBeforeSave(const db::Query& row) const
{
    const QString n = nick();
    auto refuse = [](const QString& message, const char* field, const QString& page = {}) {
        return Refusal{message, u"OK"_s, ui::clRed, page, QString::fromLatin1(field)};
    };
    auto shown = [&](const char* field, const QString& page = {}) {
        Refusal r = refuse(QString(), field, page);
        r.shown = true;
        return r;
    };
    const QString data = u"Dados do Cliente"_s;
    if (blank(row, "PlanoSaude") && shell::cfg::isOn(hub_, shell::cfg::networkOption::clipotconvenioobriga))
        return refuse(n + u", o Plano de Saúde deve ser Preenchido. Verifique !!!"_s, "PlanoSaude", data);
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) != u"N"_s) {
        const QString company = shell::TrimText(text(row, "Empresa"));
        if (company.isEmpty())
            return refuse(blankCompanyRefusal(u"clientes potenciais"_s), "Empresa");
        if (!hub_.prices().EmpresaVisivel.contains(company))
            return refuse(u"Nome da Empresa não Cadastrado na Tabela de Empresas !!!"_s, "Empresa");
    }
    if (text(row, "Nome").contains(u'\'') || text(row, "Fantasia").contains(u'\'')) {
        shell::RejectForbiddenChars(text(row, "Nome") + text(row, "Fantasia"), u"'"_s);
        return shown(text(row, "Nome").contains(u'\'') ? "Nome" : "Fantasia");
    }
    if (blank(row, "Nome"))
        return refuse(n + u", Razão Social do Cliente não pode Ficar em Branco. Verifique."_s, "Nome");
    const bool firm = !blank(row, "CGC");
    if (firm && shell::cfg::isOn(hub_, shell::cfg::networkOption::clipotrazaosocialobriga) && text(row, "Fantasia") == text(row, "Nome"))
        return refuse(n + u", nome Fantasia não pode ser igual ao Razão Social."_s, "Nome");
    if (blank(row, "Cep") && shell::cfg::isOn(hub_, shell::cfg::networkOption::clipotcepobriga))
        return refuse(n + u", CEP não pode ficar em Branco."_s, "Cep", data);
    if (firm && blank(row, "InscricaoEstadual") && shell::cfg::isOn(hub_, shell::cfg::networkOption::clipotinscricaoestadualobriga))
        return refuse(n + u", Inscrição Estadual não pode ficar em Branco."_s, "InscricaoEstadual", data);
    if (firm && blank(row, "FoneComercial") && shell::cfg::isOn(hub_, shell::cfg::networkOption::clipottelefonecomercialobriga))
        return refuse(n + u", Telefone Comercial não pode ficar em Branco."_s, "FoneComercial", data);
    if (!blank(row, "Email")) {
        const QString mail = text(row, "Email");
        if (shell::RejectForbiddenChars(shell::LowerCaseLatin(mail), u"/$#!$%^&*()+=|{}[]~?<>,'"_s)
            || !shell::ValidateEmailAddress(mail, u"Cliente Potencial="_s + text(row, "Fantasia"), u"S"_s))
            return shown("Email", data);
    }
    if (blank(row, "Fantasia"))
        return refuse(n + u", Nome Fantasia  do Cliente não pode Ficar em Branco. Verifique !!!"_s, "Fantasia");
    {
        const int recno = row.fieldIndex(u"Recno"_s);
        const QString self = recno >= 0 && !row.field(recno).isNull() ? row.field(recno).asString() : QString();
        if (const QString taken = hub_.sql().NameTakenRefusal(
                hub_.ZivaraRede, u"clipot"_s, u"Fantasia"_s, text(row, "Fantasia"), self,
                n + u", Existe cliente com esse nome Fantasia, impossível duplicar !!!"_s);
            !taken.isEmpty())
            return refuse(taken, "Fantasia");
    }
    struct Required {
        const char* field;
        shell::cfg::NetworkOption option;
        const char16_t* label;
    };
    static const Required required[] = {
        {"Endereco", shell::cfg::networkOption::clipotoenderecobriga, u"Endereço"},   {"Bairro", shell::cfg::networkOption::clipotbairroobriga, u"Bairro"},
        {"Vendedor", shell::cfg::networkOption::clipotvendedorobriga, u"Vendedor"},   {"Cidade", shell::cfg::networkOption::clipotcidadeobriga, u"Cidade"},
        {"Estado", shell::cfg::networkOption::clipotestadoobriga, u"Estado"},         {"Indicacao", shell::cfg::networkOption::clipotindicacaoobriga, u"Indicação"},
        {"Atividade", shell::cfg::networkOption::clipotatividadeobriga, u"Atividade"}, {"Ciente", shell::cfg::networkOption::clipotorigemindicacaoobriga, u"Origem de Indicação"},
    };
    for (const Required& r : required)
        if (blank(row, r.field) && shell::cfg::isOn(hub_, r.option))
            return refuse(n + u", "_s + QString::fromUtf16(r.label)
                              + u" não pode ficar em Branco, você pode definir na configuração se este campo deve ser Obrigatório !!!"_s,
                          r.field, data);
    const QString cpf = text(row, "CPF");
    if (typed(cpf) && !shell::IsValidCpf(cpf))
        return refuse(n + u", Dígito Verificador do CPF Incorreto. Verifique !!!"_s, "CPF", data);
    const QString cgc = text(row, "CGC");
    if (typed(cgc) && !shell::IsValidCnpj(cgc))
        return refuse(n + u", Dígito Verificador do CNPJ Incorreto. Verifique !!!"_s, "CGC", data);
    return std::nullopt;
}

std::optional<Refusal> ProspectRules::checkTypable(const QString& field) const
{
    const QString key = field.toLower();
    if (key == u"inclusao"_s || key == u"contato"_s)
        return Refusal{nick() + u" os Campos em Cinza não podem ser Alterados !!!"_s};
    return std::nullopt;
}

std::optional<Refusal> ProspectRules::writeTyped(db::Query& row, const QString& field, const QString& typed) const
{
    const QString key = field.toLower();
    const db::Field f = row.fieldByName(field);
    if (upperCaseName(key)) {
        const QString cleaned = shell::UpperCaseNoQuotes(typed).trimmed();
        f.setAsString(cleaned);
        // A new row takes its trade name as legal name until it has one.
        if (key == u"fantasia"_s && row.state() == db::DatasetState::Insert && blank(row, "Nome"))
            row.fieldByName(u"Nome"_s).setAsString(cleaned);
        return std::nullopt;
    }
    if (key == u"nascimento"_s) {
        const QString date = typed.trimmed();
        if (typed.startsWith(u' ') || date.isEmpty() || date == u"//"_s) {
            f.setNull();
            return std::nullopt;
        }
        const QDate d = QDate::fromString(date, u"dd/MM/yyyy"_s);
        if (d.isValid()) {
            f.setAsDate(d);
            return std::nullopt;
        }
        f.setNull();
        return Refusal{u"Data Invalida !!!"_s};
    }
    f.setAsString(typed);
    if (key == u"estado"_s || key == u"uf"_s) {
        // The state's name and its code go together.
        const bool byName = key == u"estado"_s;
        const QString counterpart = CustomerRules(hub_).stateCounterpart(typed, byName);
        if (!counterpart.isEmpty())
            row.fieldByName(byName ? u"UF"_s : u"Estado"_s).setAsString(counterpart);
        return std::nullopt;
    }
    if (key != u"cep"_s)
        return std::nullopt;
    const QString cep = shell::TrimText(typed);
    if (cep.isEmpty() || cep == u"-"_s)
        return std::nullopt;
    auto notice = [&](const QString& text) { return Refusal{nick() + text, u"OK"_s, ui::clYellow}; };
    if (hub_.sql().IsNetworkTableEmpty(u"cep"_s, u"cep"_s, {}))
        return notice(u", a Tabela de CEP está vazia, você pode fazer o download dela no site da Zivara e facilitar "_s
                      + u" o cadastramento de seus clientes, não existe custo para o download desta Tabela !!!"_s);
    const std::optional<CepAddress> a = CustomerRules(hub_).findCep(cep);
    if (!a)
        return notice(u", não encontrei o CEP ["_s + typed + u"] na tabela de CEP assim que puder faça o cadastro desse novo CEP !!!"_s);
    row.fieldByName(u"Endereco"_s).setAsString(a->logradouro);
    row.fieldByName(u"Bairro"_s).setAsString(a->bairro);
    row.fieldByName(u"UF"_s).setAsString(a->uf);
    row.fieldByName(u"Cidade"_s).setAsString(a->cidade);
    return std::nullopt;
}

QString ProspectRules::countWord() const
{
    return shell::cfg::text(hub_.settings, shell::cfg::TipoClinica).trimmed().isEmpty() ? u"Cliente(s) Potencial(is)"_s : u"Paciente(s) Potencial(is)"_s;
}

ListLoad ProspectRules::listLoad(const QString& condition, const QString& orderField) const
{
    db::Query count(&hub_.ZivaraRede);
    qint64 total = 0;
    if (hub_.sql().OpenQueryRetrying(count, hub_.ZivaraRede, u"select count(recno) from clipot"_s, false) && !count.isEmpty())
        total = count.field(0).asInteger();
    const QString order = u" order by "_s + orderField;
    if (condition.isEmpty() && total > 100)
        return {u"select * from clipot"_s + order + u" limit 0,100"_s,
                QString::number(total) + u" "_s + countWord() + u" Mostrado apenas 100 - Use Filtro"_s};
    return {u"select * from clipot"_s + (condition.isEmpty() ? QString() : u" where "_s + condition) + order,
            QString::number(total) + u" "_s + countWord()};
}

std::vector<RenameStep> ProspectRules::renameSteps(const QString& oldName, const QString& newName) const
{
    static const CascadeUpdate updates[] = {
        {"Alterando Cliente Potencial na Agenda de Visitas. Aguarde um Instante !!!", "agenda", "Fantasia"},
        {"Alterando Cliente Potencial em Orçamentos e OS. Aguarde um Instante !!!", "os", "Cliente"},
    };
    return cascadeSteps(hub_, updates, oldName, newName);
}

QString ProspectRules::emailList(db::Query& rows)
{
    QString line;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString mail = shell::TrimText(rows.textOf(u"Email"_s));
        if (!mail.isEmpty())
            line += shell::TrimText(rows.textOf(u"Fantasia"_s)) + u"<"_s + mail + u">;"_s;
    }
    return line;
}

bool ProspectRules::convertToCustomer(db::Query& prospect, QString* failure) const
{
    const QString recno = prospect.textOf(u"Recno"_s);
    const QString fantasia = prospect.textOf(u"Fantasia"_s);
    QString error;
    {
        db::WriteTransaction tx(hub_.ZivaraRede);
        if (!tx.active()) {
            if (failure)
                *failure = tx.error();
            return false;
        }
        if (!hub_.office().ConvertProspectToCustomer(prospect, false))
            return false;  // refused: shown by the hub; the transaction rolls back
        tx.statements().exec(u"delete from clipot where recno="_s + db::quote(recno));
        if (!tx.commit())
            error = tx.error();
    }
    // The conversion is audited after its outcome, outside the transaction.
    hub_.office().AuditProspectConversion(fantasia, error);
    if (failure)
        *failure = error;
    return error.isEmpty();
}

QString ProspectRules::parkOnStandBy(const db::Query& prospect) const
{
    auto q = [&](const char* field) { return db::quote(text(prospect, field)); };
    const int birth = prospect.fieldIndex(u"Nascimento"_s);
    const QString nascimento = birth < 0 || prospect.field(birth).isNull() || !prospect.field(birth).asDate().isValid()
                                   ? u"null"_s
                                   : db::sqlDate(prospect.field(birth).asDate());
    const QString insert =
        u"insert into clistdby (Fantasia,Nome,Empresa,Apelido,TipoCli,Identidade,CPF,Nascimento,Aniversario,CGC,InscricaoEstadual,"
        u"Endereco,Bairro,Cidade,UF,Estado,Cep,FoneResidencial,FoneComercial,Fax,Email,Vendedor,InscricaoMunicipal,Inclusao) values ("_s
        + QStringList{q("Fantasia"), q("Nome"), q("Empresa"), q("Apelido"), q("TipoCli"), q("Identidade"), q("CPF"), nascimento,
                      q("Aniversario"), q("CGC"), q("InscricaoEstadual"), q("Endereco"), q("Bairro"), q("Cidade"), q("UF"),
                      q("Estado"), q("Cep"), q("FoneResidencial"),
                      db::quote((text(prospect, "FoneComercial") + u"/"_s + text(prospect, "Celular")).left(30)), q("Fax"),
                      q("Email"), q("Vendedor"), q("InscricaoMunicipal"),
                      db::quote(QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s))}
              .join(u',')
        + u")"_s;
    const QString recno = text(prospect, "Recno");
    db::WriteTransaction tx(hub_.ZivaraRede);
    if (!tx.active())
        return tx.error();
    tx.statements().exec(insert);
    tx.statements().exec(u"delete from clipot where recno="_s + db::quote(recno));
    if (tx.statements().ok() && tx.commit())
        return {};
    return tx.statements().ok() ? tx.error() : tx.statements().error();
}

// ------------------------------------------------------------------ filter

Filter buildProspectFilter(const ProspectFilterFields& in)
{
    Filter f;
    QStringList terms;
    auto starts = [&](const QString& value, const char* column, const char16_t* label, bool contains = false) {
        const QString v = shell::TrimText(value);
        if (v.isEmpty())
            return;
        terms << QString::fromLatin1(column) + u" like '"_s + (contains ? u"%"_s : QString()) + db::likeEscape(v) + u"%'"_s;
        f.description += QString::fromUtf16(label) + v + u")"_s;
    };
    starts(in.fantasia, "Fantasia", u"(Nome=");
    starts(in.tipoCli, "TipoCli", u"(Tipo Cliente=");
    starts(in.nome, "nome", u"(Raz Soc=");
    starts(in.indicacao, "Indicacao", u"(Tipo Indicação=");
    starts(in.historico, "historico", u"(Obs=", true);
    starts(in.cpf, "Cpf", u"(CPF=");
    starts(in.empresa, "Empresa", u"(Empresa=");
    starts(in.planoSaude, "PlanoSaude", u"(Convênio=");
    starts(in.email, "Email", u"(Email=");
    starts(in.cgc, "CGC", u"(CGC=");
    starts(in.bairro, "Bairro", u"(Bairro=");
    starts(in.vendedor, "Vendedor", u"(Vendedor=");
    starts(in.atividade, "Atividade", u"(Atividade=");
    starts(in.cidade, "Cidade", u"(Cidade=");
    auto included = [&](const QString& typed, const char* op) {
        if (typed.left(2).toInt() == 0)
            return;
        const QDateTime at = QDateTime::fromString(typed.trimmed(), u"dd/MM/yyyy hh:mm"_s);
        if (!at.isValid())
            return;
        terms << u"Inclusao"_s + QLatin1String(op) + db::quote(at.toString(u"yyyy-MM-dd hh:mm:00"_s));
        f.description += u"(Inclusão"_s + QLatin1String(op) + typed.trimmed() + u")"_s;
    };
    included(in.inclusionFrom, ">=");
    included(in.inclusionTo, "<=");
    const QString uf = shell::TrimText(in.uf);
    if (!uf.isEmpty()) {
        terms << u"UF="_s + db::quote(uf);
        f.description += u"(UF="_s + uf + u")"_s;
    }
    if (in.pessoa == u"Física"_s) {
        terms << u"(CGC='' or cgc is null)"_s;
        f.description += u"(Pessoa Física)"_s;
    } else if (in.pessoa == u"Juridica"_s) {
        terms << u"CGC<>''"_s;
        f.description += u"(Pessoa Jurídica)"_s;
    }
    // Birthdays from the birth date, across the new year when the end
    // comes first.
    const QString birthdays = dayMonthRange(u"Nascimento"_s, in.birthdayFrom, in.birthdayTo);
    if (!birthdays.isEmpty())
        terms << birthdays;
    f.condition = terms.join(u" and "_s);
    return f;
}

} // namespace parties::internal
