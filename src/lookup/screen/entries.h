#pragma once
// The entries of the lookup-table screen ("EditarCidade", "EditarGrupo" ...)
// as definitions: the dataset, the title, the show mode, the four offers and
// what else the entry sets on the screen before and after its common end.
#include <QString>
#include <vector>

namespace lookup::internal {

// What the entry's one text parameter is.
enum class Param { None, Mode, Title, Account, Subject };

// An offer of Excluir, Incluir, Imprimir or Alterar: a right key, or one of
// these words.
inline constexpr const char* kEveryone = "*";
inline constexpr const char* kNobody = "-";
inline constexpr const char* kSupervisor = "SUPERVISOR";
inline constexpr const char* kUnchanged = "=";

namespace ef {
enum : unsigned {
    Filtro = 1u << 0,       // the Filtro button is shown
    Clonar = 1u << 1,       // BtClonar shown
    Captura = 1u << 2,      // BtCaptura shown
    GeraNumero = 1u << 3,   // BtGeraNumero shown
    Usuarios = 1u << 4,     // Bloqueio and Desbloqueio shown, Gravar hidden
    Maximised = 1u << 5,    // after: window maximised
    BuildPage = 1u << 6,    // after: complementary page built
    Pickups = 1u << 7,      // after: pick lists
    ReadOnlyHistory = 1u << 8,  // Gravar hidden, Cancelar disabled
    ChosenTitle = 1u << 9,  // title by the workstation's own payment forms and tax codes
    ByCountry = 1u << 10,   // title by the country profile
    DollarLabels = 1u << 11,
    SetorRight = 1u << 12,  // the view right "tabelassetorver" first
    GroupIcons = 1u << 13,  // the fast-food group icons page
    Picture = 1u << 14,     // the picture bound to `jpeg`
    Durediv = 1u << 15,     // BtDurediv shown
    MailStamps = 1u << 16,  // grid double-click stamps the mail times
    FirstPage = 1u << 17,   // after: the first page of the detail area active
    Printers = 1u << 18,    // after: the printer and paper pick lists of the pre-account terminals
};
}

struct TextPage {
    const char* caption;
    const char* field;
};

struct EntryDef {
    const char* entry;     // "EditarCidade"
    const char* dataset;   // the dataset of the data module
    const char* nomeTabela;
    const char* title;
    Param param = Param::None;
    const char* mode = "";  // the show mode when the parameter is not the mode
    const char* offers[4] = {kEveryone, kEveryone, kEveryone, kEveryone};  // Excluir, Incluir, Imprimir, Alterar
    const char* order = nullptr;  // reopened ordered by this column
    unsigned flags = 0;
    std::vector<TextPage> memos = {};
    TextPage rich = {nullptr, nullptr};
    // The complementary fields, the rows separated by "/".
    const char* complement = nullptr;
    const char* filterPage = nullptr;  // the filter page made available
    int detailHeight = 0;              // after: the detail area, percent of the screen height
    const char* secondTitle = nullptr; // the other title (local table, Angolan profile)
};

const std::vector<EntryDef>& entryDefs();
const EntryDef* entryDef(const QString& entry);

} // namespace lookup::internal
