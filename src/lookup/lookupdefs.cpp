// The dataset list and the reading of declared-field texts.
#include "lookup/lookupdefs.h"
#include <QHash>

namespace lookup::internal {

// Gathers the dataset definitions of eight groups into one list, finds them by name and turns each
// definition's compact field text into LookupField records. datasetDefs builds the list once and
// datasetDef searches it. The field text goes through parse, which cuts it into items with
// splitTopLevel and hands each parenthesised word to applyAttribute. parseFields and
// fieldTextProblems are two views of that same parse, one keeping the fields and the other the
// complaints. The remaining helpers derive a table name, a ledger title or a readable caption from
// a short text.
const std::vector<DatasetDef>& financeDatasets();
const std::vector<DatasetDef>& placesDatasets();
const std::vector<DatasetDef>& stockDatasets();
const std::vector<DatasetDef>& counterDatasets();
const std::vector<DatasetDef>& dentalDatasets();
const std::vector<DatasetDef>& activitiesDatasets();
const std::vector<DatasetDef>& unionDatasets();
const std::vector<DatasetDef>& centralDatasets();

const std::vector<DatasetDef>& datasetDefs()
{
    // Built on the first call and never changed afterwards, so references to the list and pointers
    // into it stay valid until the program shuts down.
    static const std::vector<DatasetDef> all = [] {
        std::vector<DatasetDef> v;
        // The group order matters when two datasets share a name: datasetDef returns the first
        // match, so the earlier group wins.
        for (const auto* group : {&financeDatasets(), &placesDatasets(), &stockDatasets(), &counterDatasets(),
                                  &dentalDatasets(), &activitiesDatasets(), &unionDatasets(), &centralDatasets()})
            v.insert(v.end(), group->begin(), group->end());
        return v;
    }();
    return all;
}

// Scans the list in order, ignoring case, and gives nullptr for an unknown name, so callers must
// check the result. The pointer refers into the shared list and must not be deleted.
const DatasetDef* datasetDef(const QString& name)
{
    for (const DatasetDef& d : datasetDefs())
        if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// A null table means the table is called like the dataset, in lower case; an explicit table name
// keeps its case as written.
QString tableOf(const DatasetDef& def)
{
    return def.table ? QString::fromUtf8(def.table) : QString::fromUtf8(def.name).toLower();
}

// Maps the digits 1 to 6 to a title: " 3 " is trimmed to "3", gives index 2 and so "Contas Pagas".
// Anything else, such as "", "7" or "12", gives an empty string.
QString ledgerPlace(const QString& kind)
{
    static const char* const places[] = {"Contas a Pagar", "Contas a Receber", "Contas Pagas",
                                         "Contas Recebidas", "Comissões a Pagar", "Comissões Pagas"};
    const QString k = kind.trimmed();
    // The size test comes first because k[0] must not be read from an empty string.
    if (k.size() == 1 && k[0] >= QLatin1Char('1') && k[0] <= QLatin1Char('6'))
        return QString::fromUtf8(places[k[0].unicode() - '1']);
    return {};
}

namespace {

// Splits at `separator` outside double quotes and parentheses.
QStringList splitTopLevel(const QString& text, QChar separator)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    int depth = 0;
    for (QChar c : text) {
        // Quotes and parentheses are only tracked here and stay in the part, since parse and
        // unquote still need them. A parenthesis inside quotes does not change the depth.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')'))
            --depth;
        if (c == separator && !quoted && depth == 0) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // Only a blank last part is dropped: "a;" gives one part, while "a;;b" gives three with an
    // empty one in the middle.
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

QString unquote(const QString& text)
{
    // Removes one outer pair of quotes and leaves inner ones alone. The length test below keeps a
    // lone quote from counting as both the opening and the closing one.
    const QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2);
    return t;
}

// Applies one word of a field's parentheses; false when it is unknown.
bool applyAttribute(LookupField& f, const QString& word)
{
    static const QString money = QStringLiteral("#,##0.00");
    // A word that is wholly an integer is the field's size, so "(40)" sets size to 40.
    bool number = false;
    const int size = word.toInt(&number);
    if (number) {
        f.size = size;
        return true;
    }
    struct Kind {
        const char* word;
        FieldType type;
    };
    // Words must match exactly, including case. A field has one type, so when several type words
    // are given the last one wins.
    static const Kind kinds[] = {{"integer", FieldType::Integer}, {"small integer", FieldType::SmallInt},
                                 {"number", FieldType::Number},   {"date", FieldType::Date},
                                 {"date-time", FieldType::DateTime}, {"time", FieldType::Time},
                                 {"memo", FieldType::Memo},       {"blob", FieldType::Blob}};
    for (const Kind& k : kinds)
        if (word == QLatin1String(k.word)) {
            f.type = k.type;
            return true;
        }
    struct Rule {
        const char* word;
        TextRule rule;
    };
    // These words share the single rule member, so a later one replaces an earlier one. "not
    // blank" and "grey" set only this rule; they leave the required and readOnly flags below
    // untouched.
    static const Rule rules[] = {{"up", TextRule::Maiusculas},         {"not blank", TextRule::BrancoNao},
                                 {"no apostrophe", TextRule::SemApostrofo}, {"date check", TextRule::DataValida},
                                 {"date-time check", TextRule::DataHoraValida}, {"grey", TextRule::ReadOnly},
                                 {"F3 only", TextRule::UseF3},         {"number text", TextRule::KitVALORSetText}};
    for (const Rule& r : rules)
        if (word == QLatin1String(r.word)) {
            f.rule = r.rule;
            return true;
        }
    if (word == QLatin1String("money")) {
        f.type = FieldType::Number;
        // "money" formats the value both when shown and when edited, whereas "money shown" leaves
        // editFormat as it was.
        f.displayFormat = f.editFormat = money;
    } else if (word == QLatin1String("money shown")) {
        f.type = FieldType::Number;
        f.displayFormat = money;
    } else if (word == QLatin1String("required")) {
        f.required = true;
    } else if (word == QLatin1String("read-only")) {
        f.readOnly = true;
    } else if (word == QLatin1String("centred")) {
        f.centred = true;
    } else if (word == QLatin1String("calculated")) {
        f.calculated = true;
    } else if (word.startsWith(QLatin1String("display "))) {
        // The number passed to mid is the length of the keyword with its space. A format
        // containing a comma has to be quoted in the field text, as in display "#,##0.00", or
        // splitTopLevel would cut it at the comma.
        f.displayFormat = unquote(word.mid(8));
    } else if (word.startsWith(QLatin1String("edit "))) {
        f.editFormat = unquote(word.mid(5));
    } else if (word.startsWith(QLatin1String("format "))) {
        f.displayFormat = f.editFormat = unquote(word.mid(7));
    } else if (word.startsWith(QLatin1String("mask "))) {
        f.mask = unquote(word.mid(5));
    } else if (word.endsWith(QLatin1String("Validate"))) {
        // The whole word is kept as the validator's name. Whether such a validator exists is not
        // checked here.
        f.validator = word;
    } else {
        return false;
    }
    return true;
}

// Each item reads as a name, an optional quoted caption and an optional attribute list, for
// example: valor "Valor" (money, required). Problems are collected only when the pointer is not
// null, and a faulty item still yields a field.
std::vector<LookupField> parse(const DatasetDef& def, QStringList* problems)
{
    std::vector<LookupField> fields;
    // Unless the definition opts out, a read-only record number comes first, ahead of the declared
    // fields, which shifts their positions by one.
    if (!def.noRecno) {
        LookupField recno;
        recno.name = QStringLiteral("recno");
        recno.caption = QStringLiteral("Registro");
        recno.type = FieldType::Integer;
        recno.readOnly = true;
        fields.push_back(recno);
    }
    // Declared outside the loop on purpose: once an item starts with "hidden:", that item and all
    // those after it are hidden.
    bool hidden = false;
    for (QString item : splitTopLevel(QString::fromUtf8(def.fields), QLatin1Char(';'))) {
        if (item.startsWith(QLatin1String("hidden:"))) {
            hidden = true;
            item = item.mid(7).trimmed();
        }
        LookupField f;
        f.hidden = hidden;
        int pos = 0;
        // The name also ends at an opening parenthesis, so "data(date)" works without a space.
        while (pos < item.size() && item[pos] != QLatin1Char(' ') && item[pos] != QLatin1Char('('))
            ++pos;
        f.name = item.left(pos);
        QString rest = item.mid(pos).trimmed();
        if (rest.startsWith(QLatin1Char('"'))) {
            const int close = int(rest.indexOf(QLatin1Char('"'), 1));
            f.caption = rest.mid(1, close - 1);
            rest = rest.mid(close + 1).trimmed();
        }
        if (rest.startsWith(QLatin1Char('(')) && rest.endsWith(QLatin1Char(')'))) {
            // The outer parentheses are stripped first; otherwise the commas would sit at depth 1
            // and the list would not split. An unknown word is reported as dataset.field: word,
            // and the remaining words are still applied.
            for (const QString& word : splitTopLevel(rest.mid(1, rest.size() - 2), QLatin1Char(',')))
                if (!applyAttribute(f, word) && problems)
                    *problems << QString::fromUtf8(def.name) + QLatin1Char('.') + f.name + QStringLiteral(": ") + word;
        } else if (!rest.isEmpty() && problems) {
            *problems << QString::fromUtf8(def.name) + QLatin1Char('.') + f.name + QStringLiteral(": ") + rest;
        }
        fields.push_back(f);
    }
    return fields;
}

} // namespace

// Unknown words are skipped silently here; fieldTextProblems is the way to see them.
std::vector<LookupField> parseFields(const DatasetDef& def) { return parse(def, nullptr); }

// Runs the same parse and discards the fields, so the check follows the same grammar as the real
// reading. An empty list means no unknown attribute word and no leftover text was found.
QStringList fieldTextProblems(const DatasetDef& def)
{
    QStringList problems;
    parse(def, &problems);
    return problems;
}

QString titleFromName(const QString& name)
{
    static const QHash<QString, QString> words = [] {
        const std::pair<const char*, const char*> list[] = {
            {"descricao", "Descrição"}, {"avista", "À Vista"}, {"promocao", "Promoção"}, {"revenda", "Revenda"},
            {"promocaorevenda", "Promoção Revenda"}, {"codigo", "Código"}, {"data", "Data"}, {"tipo", "Tipo"},
            {"valor", "Valor"}, {"nome", "Nome"}, {"prazo", "Prazo"}, {"resumo", "Resumo"}, {"setor", "Setor"},
            {"cidade", "Cidade"}, {"placa", "Placa"}, {"assunto", "Assunto"}, {"categoria", "Categoria"},
            {"retorno", "Retorno"}, {"atendente", "Atendente"}, {"arquivo", "Arquivo"}, {"motivo", "Motivo"},
            {"local", "Local"}, {"bairro", "Bairro"}, {"logradouro", "Logradouro"}, {"municipio", "Município"},
            {"cnpj", "CNPJ"}, {"cpf", "CPF"}, {"cep", "CEP"}, {"uf", "UF"}, {"email", "E-mail"}, {"tarifa", "Tarifa"},
            {"bloqueio", "Bloqueio"}, {"pontuacao", "Pontuação"}, {"prioridade", "Prioridade"},
            {"atividade", "Atividade"}, {"objeto", "Objeto"}, {"meio", "Meio"}, {"documento", "Documento"},
            {"andamento", "Andamento"}, {"pago", "Pago"}, {"finalizado", "Finalizado"}, {"modelo", "Modelo"},
            {"rodovia", "Rodovia"}, {"pauta", "Pauta"}, {"subsede", "Subsede"}, {"cliente", "Cliente"},
            {"empresa", "Empresa"}, {"conta", "Conta"}, {"saldo", "Saldo"}, {"limite", "Limite"}, {"plano", "Plano"},
            {"entrada", "Entrada"}, {"observacao", "Observação"}, {"obs", "Observação"}, {"telefone", "Telefone"},
            {"endereco", "Endereço"}, {"numero", "Número"}, {"historico", "Histórico"}, {"situacao", "Situação"},
            {"quantidade", "Quantidade"}, {"qtde", "Qtde"}, {"unidade", "Unidade"}, {"grupo", "Grupo"},
            {"preco", "Preço"}, {"vencimento", "Vencimento"}, {"emissao", "Emissão"}, {"usuario", "Usuário"},
        };
        QHash<QString, QString> map;
        // Keys are plain lower-case names without accents, matching the lower-cased lookup below;
        // values are decoded as UTF-8 to keep their accents.
        for (const auto& [k, v] : list)
            map.insert(QString::fromLatin1(k), QString::fromUtf8(v));
        return map;
    }();
    const QString known = words.value(name.toLower());
    // This test precedes the use of the table, so an all-capitals name stays as it is: "DATA"
    // remains "DATA", while "data" and "Data" both become "Data".
    if (name.isEmpty() || name == name.toUpper())
        return name;
    if (!known.isEmpty())
        return known;
    // Only the first letter is raised and the rest is kept, so "valorTotal" becomes "ValorTotal".
    return name.left(1).toUpper() + name.mid(1);
}

} // namespace lookup::internal
