#pragma once
// The definitions the lookup data module runs: datasets with their declared
// fields, defaults of a new row, save rules, rename cascades and delete
// guards. They are data; the few behaviours no definition can say are hooks
// (functions named in the definitions).
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
class Query;
}

namespace lookup {
class TTabela;
}

namespace lookup::internal {

// Where a dataset's table lives.
enum class Base {
    Rede,     // the network database
    Local,    // this workstation's database
    Tmp,      // the scratch database
    Central,  // the central database <base>central
    Chosen,   // the workstation when it keeps payment forms and tax codes, else the network
};

// The dataset events a definition has wired.
namespace ev {
enum : unsigned {
    BeforeScroll = 1u << 0,
    BeforeInsert = 1u << 1,
    AfterInsert = 1u << 2,
    BeforeEdit = 1u << 3,
    AfterEdit = 1u << 4,
    BeforePost = 1u << 5,
    AfterPost = 1u << 6,
    AfterCancel = 1u << 7,
    BeforeDelete = 1u << 8,
    Shared = (1u << 9) - 1,  // the nine shared events
    AborteInclusao = 1u << 9,
    Deletado = 1u << 10,
    GrupoAfterScroll = 1u << 11,
    ScrollFigura = 1u << 12,
};
}

struct DatasetDef {
    const char* name;
    const char* table = nullptr;  // default: the name in lower case
    const char* order = nullptr;  // order clause
    const char* sql = nullptr;    // a select of its own
    Base base = Base::Rede;
    unsigned events = ev::Shared;
    bool noRecno = false;         // recno is not among the declared fields
    bool readOnly = false;
    // The declared fields as the catalogue writes them:
    //   NAME "Caption" (30, required, up); OTHER (money); hidden: ...
    const char* fields = "";
};

enum class FieldType { Text, Integer, SmallInt, Number, Date, DateTime, Time, Memo, Blob };

enum class TextRule { None, Maiusculas, BrancoNao, SemApostrofo, DataValida, DataHoraValida, ReadOnly, UseF3, KitVALORSetText };

// The title of a column declared without a caption: the word it spells, with
// its accents ("descricao" gives "Descrição", "avista" "À Vista"); a name
// written in capitals stays as it is.
QString titleFromName(const QString& name);

struct LookupField {
    QString name;
    QString caption;
    FieldType type = FieldType::Text;
    int size = 0;
    QString displayFormat;
    QString editFormat;
    QString mask;
    bool required = false;
    bool readOnly = false;
    bool centred = false;
    bool hidden = false;
    bool calculated = false;
    TextRule rule = TextRule::None;
    QString validator;
    // The column's title: its caption, or a title made from its name.
    QString label() const { return caption.isEmpty() ? titleFromName(name) : caption; }
};

// The declared fields of a dataset, recno first unless the dataset has none.
std::vector<LookupField> parseFields(const DatasetDef& def);
// Problems of a field text (unknown words), for the self-test.
QStringList fieldTextProblems(const DatasetDef& def);

const std::vector<DatasetDef>& datasetDefs();
const DatasetDef* datasetDef(const QString& name);
QString tableOf(const DatasetDef& def);

// ------------------------------------------------------------------ defaults

enum class DefaultKind { Constant, Nickname, ServerNow, Now, NowPlus30Days, Carried, CarriedIfSet, Hook };

struct DefaultValue {
    const char* field;
    DefaultKind kind;
    const char* value = nullptr;  // the constant, or the carry-over key
};

struct InsertContext;
using InsertHook = void (*)(InsertContext&);

struct DefaultsDef {
    const char* dataset;
    std::vector<DefaultValue> values;
    InsertHook hook = nullptr;
};
const std::vector<DefaultsDef>& defaultsDefs();

// After a save, these fields of the row become the carry-over values
// "<dataset>.<field>".
struct CarryDef {
    const char* dataset;
    std::vector<const char*> fields;
    bool afterCascade = false;
};
const std::vector<CarryDef>& carryDefs();

// ------------------------------------------------------------------ save rules

enum class Check {
    Empty,       // the field is empty
    Apostrophe,  // the field holds an apostrophe
    NotInList,   // the field is not one of `list` ("A|B|C")
    InsideText,  // the field, lower-cased, occurs inside `list`
    NotSN,       // the field is not inside the text "S N"
    Missing,     // no row of table.column holds the field's value
    Duplicate,   // another row (another recno) of table.column holds it
    Found,       // a row of table.column (another table) holds it
    Hook,
};

enum class Focus { Field, Grid, None };

namespace rf {
enum : unsigned {
    NoNick = 1u << 0,     // the message is shown without the nickname
    Erro = 1u << 1,       // kind "ERRO"
    Trim = 1u << 2,       // the value is trimmed first
    SkipEmpty = 1u << 3,  // an empty value passes
    IfVisible = 1u << 4,  // only while the field is shown
    Goes = 1u << 5,       // informative: the message is shown, the save goes on
    SelectOnly = 1u << 6, // the column is selected, the focus stays
};
}

struct SaveContext;
using RuleHook = void (*)(SaveContext&);

struct SaveRule {
    Check check;
    const char* field = nullptr;
    const char* message = nullptr;  // "%1" stands for the value
    Focus focus = Focus::Field;
    unsigned flags = 0;
    const char* table = nullptr;   // Missing, Duplicate
    const char* column = nullptr;  // default: the field
    const char* list = nullptr;    // NotInList, InsideText
    const char* sameAs = nullptr;  // Duplicate: "column=FIELD" that must match too
    Base base = Base::Rede;        // where Missing and Duplicate look
    RuleHook hook = nullptr;
    const char* caption = nullptr; // default "Atenção"
};

struct RuleSet {
    const char* dataset;
    std::vector<SaveRule> rules;
};
const std::vector<RuleSet>& ruleSets();

// ------------------------------------------------------------------ cascades

enum class StepGuard { None, TableAtendesa, ClicontFile, RefreshDataset };

// A progress text (text set, target null; "" hides the panel) or a
// statement "update T set C=new where C=old" (target "T.C"), with an extra
// condition and a guard. A target of the payment forms' own tables is run
// on the workstation's copy too when the workstation keeps one.
struct CascadeStep {
    const char* text = nullptr;
    const char* target = nullptr;
    const char* extra = nullptr;
    StepGuard guard = StepGuard::None;
    bool workstationCopy = false;
};

struct CascadeDef {
    const char* dataset;
    const char* key;
    bool networkDatasetOnly = false;  // no cascade when the dataset is on the workstation
    std::vector<CascadeStep> steps;
};
const std::vector<CascadeDef>& cascadeDefs();
const CascadeDef* cascadeDef(const QString& dataset);

// ------------------------------------------------------------------ delete guards

namespace gf {
enum : unsigned {
    Nick = 1u << 0,        // the message begins with the nickname
    NeedsValue = 1u << 1,  // no search when the field is empty
    LedgerPlace = 1u << 2, // the place is named by the ledger kind of the row found
};
}

struct DeleteContext;
using GuardHook = void (*)(DeleteContext&);

// Found rows of table.column equal to the dataset's field: the message
// refuses at once; a place is named instead when `place` is set (a later
// find replaces it) and the refusal names the last place.
struct DeleteGuard {
    const char* table = nullptr;
    const char* column = nullptr;
    const char* field = nullptr;
    const char* message = nullptr;
    const char* place = nullptr;
    unsigned flags = 0;
    GuardHook hook = nullptr;
};

struct GuardDef {
    const char* dataset;
    std::vector<DeleteGuard> guards;
};
const std::vector<GuardDef>& guardDefs();

// The ledger place of a recpag kind ("2": "Contas a Receber"), empty for
// another kind.
QString ledgerPlace(const QString& kind);

} // namespace lookup::internal
