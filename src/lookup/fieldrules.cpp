// What a typed text stores (the field text rules) and the validators that
// run after a field is assigned.
#include "lookup/hooks.h"
#include "lookup/runtime.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDateTime>

namespace lookup::internal {

namespace {

// Turns a typed text into what a field stores, and checks or completes the row after a field is
// assigned. applyTextRule comes first: it may rewrite the text, store the value itself, or refuse,
// either by returning false or by a quiet abort. runValidator follows the assignment: it finds a
// validator by name in kValidators and hands it a ValidatorContext with the row and the column to
// read. A refusing validator shows its message and aborts, and the emptied flag tells the caller
// whether the field was cleared on purpose or should get its earlier value back.
const QString kApostrophe = QStringLiteral(", não é permitido utilização de Apóstrofo !!!");

} // namespace

// Works on `text` in place. True lets the caller go on; false means that nothing is stored and no
// validator runs. The date and amount rules assign the field themselves, so a rule added here that
// stores its own value must also join the exclusions in setFieldText, or the raw text would
// overwrite it.
bool applyTextRule(TTabela& module, db::Query& d, const LookupField& f, QString& text)
{
    shell::HubContext& hub = module.hub();
    const db::Field field = d.fieldByName(f.name);
    switch (f.rule) {
    case TextRule::None: return true;
    case TextRule::Maiusculas:
    case TextRule::SemApostrofo:
        // The field is cleared before the abort. The abort leaves setFieldText before its
        // validator step, the place where an earlier value is put back, so the field stays null.
        if (text.contains(QLatin1Char('\''))) {
            showMessage(nickname(hub) + kApostrophe);
            field.setNull();
            ui::quietAbort();
        }
        // SemApostrofo only forbids the apostrophe and keeps the text as typed; Maiusculas also
        // converts it.
        if (f.rule == TextRule::Maiusculas)
            text = shell::UpperCaseNoQuotes(text);
        return true;
    case TextRule::BrancoNao:
        // Blanks alone count as empty. Nothing has been assigned yet, so the abort leaves the
        // field with the value it had.
        if (text.trimmed().isEmpty()) {
            showMessage(f.label() + QStringLiteral(" não Pode Ficar em Branco !!!"));
            ui::quietAbort();
        }
        text = shell::UpperCaseNoQuotes(text);
        return true;
    case TextRule::DataValida: {
        QDate date;
        // The empty test must come first, since text[0] needs a character. A leading blank counts
        // as no date: an unfilled mask such as "  /  /    " stores null without a message.
        if (text.isEmpty() || text[0] == QLatin1Char(' '))
            field.setNull();
        else if (shell::TryTextToDate(text, date))
            field.setAsDate(date);
        else {
            // An unreadable date is reported and stored as null, but without an abort: the caller
            // goes on and the field's validator still runs, on the emptied field.
            showMessage(shell::typedDateRefusal(text, f.label()));
            field.setNull();
        }
        return true;
    }
    case TextRule::DataHoraValida: {
        QDateTime moment;
        // The first two characters alone decide whether something was typed: "  /  /" stores null,
        // while "05/" goes on to the conversion.
        if (text.left(2).trimmed().isEmpty())
            field.setNull();
        else if (shell::TryTextToDateTime(text, moment))
            field.setAsDateTime(moment);
        else {
            showMessage(QStringLiteral("Data Hora Invalida Invalida !!!"));
            field.setNull();
        }
        return true;
    }
    case TextRule::ReadOnly:
        showMessage(nickname(hub) + QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"), QStringLiteral("OK"), QString(),
                    65535);
        // False instead of an abort: the field keeps its value and the event that brought the text
        // ends normally.
        return false;
    case TextRule::UseF3:
        showMessage(nickname(hub) + QStringLiteral(", este campo só pode ser alterado por F3 !!!"));
        return false;
    case TextRule::KitVALORSetText:
        if (text.isEmpty())
            field.setNull();
        else
            // Typed, pasted or imported alike ("12.50" is 12,50); a text
            // that is no amount is refused, not stored as 0.
            field.setAsFloat(shell::ValidTypedAmount(text, f.label(), nullptr));
        return true;
    }
    return true;
}

namespace {

// Lives for one runValidator call. `emptied` refers to the caller's flag, which is read after the
// abort has unwound this context.
struct ValidatorContext {
    TTabela& module;
    db::Query& d;
    QString dataset;
    QString field;
    bool& emptied;

    shell::HubContext& hub() const { return module.hub(); }
    QString value() const { return d.fieldByName(field).asString(); }
    // Unlike value(), this accepts a dataset without the column and gives an empty text for it.
    QString text(const QString& name) const { return d.hasField(name) ? d.fieldByName(name).asString() : QString(); }
    // Looks on the network base. A read the server refuses aborts inside rowExists, so false means
    // that there is no such row.
    bool found(const QString& table, const QString& column, const QString& v) const
    {
        return rowExists(hub(), hub().ZivaraRede, table, column, v);
    }
    // With `empty` the field stays null after the refusal; without it validateField puts back the
    // value from before the assignment. The flag has to be set before quietAbort, which does not
    // return.
    [[noreturn]] void refuse(const QString& message, bool empty) const
    {
        showMessage(nickname(hub()) + message);
        if (empty) {
            d.fieldByName(field).setNull();
            emptied = true;
        }
        if (LookupScreen* s = module.screen())
            s->focusGrid(field, true);
        ui::quietAbort();
    }
};

using Validator = void (*)(ValidatorContext&);

// An empty or unknown company leaves the row as it is. The copied values go through setFieldValue,
// so a validator declared on either target field runs too.
void sint60aEmpresa(ValidatorContext& c)
{
    const QString company = c.value();
    db::Query q;
    if (company.isEmpty() || !findRow(c.hub(), q, c.hub().ZivaraRede, QStringLiteral("empresa"), QStringLiteral("Descricao"), company))
        return;
    c.module.setFieldValue(c.d, QStringLiteral("NUMEROSERIE"), q.fieldByName(QStringLiteral("Serial")).asString());
    c.module.setFieldValue(c.d, QStringLiteral("NUMEROSEQUENCIAL"), q.fieldByName(QStringLiteral("NumeroSequencial")).asString());
}

void convenioUsPlano(ValidatorContext& c)
{
    const QString plan = c.value();
    if (plan.isEmpty())
        return;
    // The duplicate test comes first and keeps the field's earlier value; a plan unknown to
    // convenio empties the field instead.
    if (c.found(QStringLiteral("convenious"), QStringLiteral("PlanoSaude"), plan))
        c.refuse(QStringLiteral(", Nome de Convênio ja Existe nesta Tabela, Impossível Duplicar !!!"), false);
    if (!c.found(QStringLiteral("convenio"), QStringLiteral("PlanoSaude"), plan))
        c.refuse(QStringLiteral(", Nome de Convênio não Existe !!!"), true);
}

void convenioTipo(ValidatorContext& c)
{
    const QString kind = c.value();
    if (!kind.isEmpty() && kind != QLatin1String("DENTISTA") && kind != QLatin1String("CLINICA"))
        c.refuse(QStringLiteral(", o campo de Tipo só pode ser Prenchido com (CLINICA ou DENTISTA) !!!"), true);
}

void convenioTabela(ValidatorContext& c)
{
    const QString plan = c.value();
    if (!plan.isEmpty() && !c.found(QStringLiteral("procede"), QStringLiteral("PlanoSaude"), plan))
        c.refuse(QStringLiteral(", este convênio [ ") + plan + QStringLiteral(" ] não tem Tabela de Procedimento associada Verifique !!!"),
                 true);
}

void convenioIndice(ValidatorContext& c)
{
    const QString index = c.value();
    if (!index.isEmpty() && !c.found(QStringLiteral("convenious"), QStringLiteral("PlanoSaude"), index))
        c.refuse(QStringLiteral(", Índice [ ") + index + QStringLiteral(" ] não existe Verifique !!!"), true);
}

// Aborts on its own rather than through refuse, because the focus goes to the grid without
// selecting a column. `emptied` stays false, so the earlier name returns.
void cliDescFantasia(ValidatorContext& c)
{
    const QString customer = c.value();
    if (!customer.isEmpty() && c.found(QStringLiteral("clidesc"), QStringLiteral("fantasia"), customer)) {
        showMessage(nickname(c.hub()) + QStringLiteral(", Cliente já Cadastrado !!!"));
        if (LookupScreen* s = c.module.screen())
            s->focusGrid(QString(), true);
        ui::quietAbort();
    }
}

void kitPrimaCodigo(ValidatorContext& c)
{
    const QString code = c.value();
    if (code.isEmpty())
        return;
    db::Query q;
    // A failed read and an unknown code are treated alike: the code is accepted and the dependent
    // fields stay as they were.
    if (!c.hub().sql().OpenQueryRetrying(q, c.hub().ZivaraRede,
                                         QStringLiteral("select PrecoCusto, Descricao from estoque where Codigo=") + db::quote(code)
                                             + QStringLiteral(" and TipoProduto='Matéria Prima'"),
                                         false)
        || q.isEmpty())
        return;
    // field(0) and field(1) follow the column order of the select above. Both values are assigned
    // directly, so no validator runs for them.
    if (c.d.hasField(QStringLiteral("precocusto")))
        c.d.fieldByName(QStringLiteral("precocusto")).setAsFloat(shell::ParseFloatText(q.field(0).asString()));
    if (c.d.hasField(QStringLiteral("DescricaoRelacionada")))
        c.d.fieldByName(QStringLiteral("DescricaoRelacionada")).setAsString(q.field(1).asString());
}

void kitPrimaCodigoProduto(ValidatorContext& c)
{
    const QString code = c.value();
    if (code.isEmpty())
        return;
    db::Query q;
    // Column names and values are paired by position: company "A" with code "12" searches
    // empresa;codigo for "A;12".
    if (c.hub().sql().LocateFields(q, c.hub().ZivaraRede, QStringLiteral("Estoque"), QStringLiteral("empresa;codigo"),
                                   c.text(QStringLiteral("EMPRESA")) + QLatin1Char(';') + code, QStringLiteral("descricao"), QString()))
        c.module.setFieldValue(c.d, QStringLiteral("DESCRICAO"), q.field(0).asString());
}

// Price type and VALOR exclude each other. Clearing VALOR runs kitValorValidate in turn, which
// acts only on an amount above 0, so the two do not call each other endlessly.
void kitTipoPrecoValidate(ValidatorContext& c)
{
    if (!c.value().isEmpty() && c.d.hasField(QStringLiteral("VALOR")))
        c.module.setFieldValue(c.d, QStringLiteral("VALOR"), QString());
}

// The other half of the pair: an amount of 10 clears tipopreco, whose validator then finds an
// empty value and stops. An amount of 0 leaves the price type alone.
void kitValorValidate(ValidatorContext& c)
{
    if (c.d.fieldByName(c.field).asFloat() > 0 && c.d.hasField(QStringLiteral("tipopreco")))
        c.module.setFieldValue(c.d, QStringLiteral("tipopreco"), QString());
}

} // namespace

namespace {

// `field` is the column the validator reads through value(), so a definition must attach the
// validator to that same field.
struct NamedValidator {
    const char* name;
    const char* field;
    Validator run;
};

const NamedValidator kValidators[] = {
    {"Sint60AEMPRESAValidate", "EMPRESA", sint60aEmpresa},
    {"ConvenioUsPLANOSAUDEValidate", "PLANOSAUDE", convenioUsPlano},
    {"ConvenioTIPOValidate", "TIPO", convenioTipo},
    {"ConvenioTABELAPROCEDIMENTOValidate", "TABELAPROCEDIMENTO", convenioTabela},
    {"ConvenioINDICERELACIONADOValidate", "INDICERELACIONADO", convenioIndice},
    {"CliDescfantasiaValidate", "fantasia", cliDescFantasia},
    {"KitPrimaCODIGOValidate", "CODIGO", kitPrimaCodigo},
    {"KitPrimaCODIGOPRODUTOValidate", "CODIGOPRODUTO", kitPrimaCodigoProduto},
    {"KittipoprecoValidate", "tipopreco", kitTipoPrecoValidate},
    {"KitVALORValidate", "VALOR", kitValorValidate},
};

// Names are compared case-sensitively; null when there is no such validator.
const NamedValidator* findValidator(const QString& name)
{
    for (const NamedValidator& v : kValidators)
        if (name == QLatin1String(v.name))
            return &v;
    return nullptr;
}

} // namespace

// An unknown name does nothing here, so a misspelt validator would simply not run; knownValidator
// lets a caller find that out beforehand.
void runValidator(TTabela& module, db::Query& d, const QString& dataset, const QString& validator, bool& emptied)
{
    if (const NamedValidator* v = findValidator(validator)) {
        ValidatorContext c{module, d, dataset, QString::fromUtf8(v->field), emptied};
        v->run(c);
    }
}

bool knownValidator(const QString& name) { return findValidator(name) != nullptr; }

} // namespace lookup::internal
