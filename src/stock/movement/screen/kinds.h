#pragma once
// The kinds of movement document as one table: what the document screen
// shows, checks and offers for each of them.
#include "stock/api/movement.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace shell {
class HubContext;
}

namespace stock::internal {

// The screen's columns of one kind (what the kind is and posts is
// data::documentKind(kind)). A right cell holds a rights key or a word:
//   ""  never        "*"  always        "="  left as the previous kind set it
//   "-" hidden (the history button)
// and a key or "*" may carry one prefix:
//   "!" also refused on a fiscal workstation
//   "#" refused on a fiscal workstation outside the fiscal edition
//   "^" refused in the fiscal edition
//   "~" refused in any special edition
// The lists of fields and buttons are separated by ";": a name shows it, a
// name with "-" before it hides it, "NAME=Caption" shows it under that
// caption. In the item list "Lote?" shows the batch column when batches are
// kept, "Natureza?" the operation column by "UsoNaturezaProduto", "ST" the
// substitution columns (IcmsSubstituicao, mva, LucroPresumido) unless
// "EstoqueIcmsSubstituicao", "ST-" the same without LucroPresumido and "COM"
// the commission columns of items and header by "ComissaoVerPer". In the
// button list "$FRETE" shows the freight fields of the totals strip and a
// "!" after a name shows it except on a fiscal workstation.
struct KindRow {
    Kind kind;
    const char* button;      // the option of the kind (CkVenda ...)
    const char* name;        // its caption, the kind's word in the catalogues
    const char* viewRight;   // the right that enables the option
    const char* sideLabel;   // the vertical label of the list
    const char* title;       // the caption before the item count
    const char* excluir;
    const char* incluir;
    const char* historico;
    const char* preview;
    const char* alterar;
    const char* valor;
    const char* mudaAntigo;
    const char* retroativo;
    const char* deleteKey;   // the delete key the document rules keep
    const char* cancelKey;   // the cancel key ("" none)
    const char* cancelHint;  // "=" the previous hint
    const char* pagamento;
    const char* converter;
    const char* recibo;      // "R" enabled by "EmitirRecibo", "H" hidden, "!" hidden on a fiscal workstation, "" shown disabled
    const char* customerLabel;
    const char* customerValidate;  // the module's handler, "" none
    const char* header;
    const char* items;
    const char* buttons;
    const char* itemOrder;   // the item order the kind sets ("" none)
};

const std::vector<KindRow>& kindTable();
const KindRow& kindRow(Kind kind);
// The kind of an option name (CkVenda ...), of a `venda.tipo` code, none
// when unknown.
std::optional<Kind> kindOfButton(const QString& button);

// Where the screen runs: what the prefixes of the right cells ask.
struct KindContext {
    bool fiscalWorkstation = false;  // configgrl.ImpressoraFiscal set
    bool fiscalEdition = false;      // VersaoEspecial "PAF"
    bool specialEdition = false;     // any VersaoEspecial
};

// A right cell: true or false, or nothing when it leaves the value as it was.
// `hidden` is set for "-".
std::optional<bool> grants(shell::HubContext& hub, const QString& cell, const KindContext& where,
                           bool* hidden = nullptr);
// Every rights key the table names (lower case), with the view keys.
QStringList kindRightKeys();

// The layouts or conversions a kind offers: of the configured lines when
// there are any, else of the whole catalogue, the names after "[kind] ".
// `fiscalOnly` keeps of the catalogue only the names containing "Fiscal".
QStringList kindEntries(const QStringList& configured, const QStringList& catalogue, const QString& kindName,
                        bool fiscalOnly);

}  // namespace stock::internal
