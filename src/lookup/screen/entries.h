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
    DentalPicture = 1u << 19,  // grid double-click chooses the row's symbol
    ClearPicture = 1u << 20,   // Limpar shown (clears the symbol)
    InHouse = 1u << 21,     // Excluir, Incluir, Alterar offered only in the in-house edition
    CentralTitle = 1u << 22,   // the title names the central site
    OneMinute = 1u << 23,   // the parameter is the record number of one row
    Dsst = 1u << 24,        // the pages of the DSST follow-up
    ComplementActive = 1u << 25,  // after: the complementary page active
    DuredivByRight = 1u << 26,    // BtDurediv shown to holders of "<table>durediv"
    PicturePath = 1u << 27,       // the picture control bound to the table
    SitePage = 1u << 28,          // the web page of the row shown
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
    TextPage rich2 = {nullptr, nullptr};  // the second formatted-text page (PgRich1)
    int dockRight = 0;                 // after: the detail area on the right, percent of the screen width
    const char* listingKinds = nullptr;  // the kinds of the print-options panel, "A|B|C"
};

// The module name of the maker's own edition, which edits the central tables.
inline constexpr const char* kInHouseModule = "Morvekhaus";
// What the titles of the central tables add to their label.
inline constexpr const char* kCentralSuffix = " - Central Zivara";

const std::vector<EntryDef>& entryDefs();
const EntryDef* entryDef(const QString& entry);

} // namespace lookup::internal
