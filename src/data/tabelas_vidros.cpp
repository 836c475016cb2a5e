// Table definitions: vehicle glass.
//
// Car models, window kinds and the size of each window of each model, for
// the film applied to car windows. Model names are stored blank-padded to 10
// characters and window kinds to 30; the padded texts join the tables.
#include "data/tabledef.h"

namespace data {

namespace {

// Rows already in a filled table keep their old text, because the after-steps insert only into
// empty tables. Changing either width would therefore leave old and new texts that no longer join.
constexpr int kModelWidth = 10;
constexpr int kKindWidth = 30;

// Each name is written out at its full ten characters, so the padding step leaves it unchanged.
// All 73 fit in one insert statement of insertRows.
const char* const kModels[] = {
    "ASTRA N.4P", "BESTA L300", "BORA VOLKS", "C VOLS1140", "CELTA     ", "CHEVETT   ", "CLIO      ", "CM VOLKS11",
    "CORSA     ", "CORSA 4P  ", "CORSA SEDA", "COURIER   ", "DAKOTA    ", "DAKOTA C/D", "ESCORT 4PN", "ESCORT HOB",
    "ESCORT XR3", "F 1000 XLT", "F 250     ", "F1000 C/M ", "FIAT DOBLO", "FIESTA 2 P", "FIESTA 4P ", "FIORINO   ",
    "FIORINO B ", "FORD KA   ", "FUSCA     ", "GOL 2P    ", "GOL 3 4P  ", "GOL 4P    ", "GOL NOVO  ", "GOLF4PON  ",
    "HONDA C O<", "KADETT    ", "KOMBI ANT.", "KOMBI NOVA", "MAREA SEDA", "MEGANE    ", "MONDEO 4P ", "MONZA 4P  ",
    "NISAN PATH", "OMEGA 4P  ", "OPALA 4P  ", "PAJERO O< ", "PAJERO V6 ", "PALI0 4P  ", "PALIO 2P  ", "PALIO WEKE",
    "PARATI 0< ", "PASSAT VAM", "PICK CORSA", "POLO      ", "PRÊMIO    ", "RANGER 4P ", "RANGER SIM", "S  10 C/ D",
    "S 10 SIMPL", "SANT 4P 0<", "SAVEIRO 0<", "SEAT CORDO", "SIENA     ", "SILVER NAC", "STRADA C/M", "STRATUS CR",
    "TEMPRA 4P ", "TIPO  4 PT", "TOYOTA BAN", "TOYOTA COR", "UNO 2P    ", "UNO 4P    ", "VECTRA 4P ", "VOLKS1140 ",
    "VOLKSWAGEM"};

// Written without padding; the longest has 18 characters, so the 30-character width cuts none of
// them.
const char* const kWindowKinds[] = {
    "CANTO DIR.",        "CANTO ESQ.",         "DIANTEIRO",          "LATERAL DIR.",  "LATERAL ESQ.",
    "LATERAL TRAS. DIR.", "LATERAL TRAS. ESQ.", "MORCEGO DIR.",       "MORCEGO ESQ.",  "MORCEGO MEIO DIR.",
    "MORCEGO MEIO ESQ.", "PORTA DIANT. DIR.",  "PORTA DIANT. ESQ.",  "PORTA DIR.",    "PORTA ESQ.",
    "PORTA TRAS. DIR.",  "PORTA TRAS. ESQ.",   "TRASEIRO"};

// The window sizes of the catalogue: model, window kind, height and width in
// metres.
struct WindowSize {
    // Must match the text in kModels, trailing blanks included, since the padded name is what
    // joins the tables.
    const char* model;
    const char* kind;
    // Sizes stay text with a decimal point because insertRows takes strings and quotes them into
    // the SQL; the database turns '0.65' into the double column's value.
    const char* height;
    const char* width;
};

const WindowSize kSizes[] = {
    {"KADETT    ", "DIANTEIRO", "0.65", "1.5"},
    {"KADETT    ", "DIANTEIRO", "0.65", "1.5"},
    {"KADETT    ", "TRASEIRO", "0.65", "1.1"},
    {"KADETT    ", "PORTA DIANT. DIR.", "0.5", "0.95"},
    {"KADETT    ", "PORTA DIANT. ESQ.", "0.5", "0.95"},
    {"KADETT    ", "LATERAL DIR.", "0.5", "0.6"},
    {"KADETT    ", "LATERAL ESQ.", "0.5", "0.6"},
    {"KOMBI NOVA", "LATERAL DIR.", "0.4", "1.15"},
    {"KOMBI NOVA", "LATERAL DIR.", "0.4", "0.55"},
    {"KOMBI NOVA", "LATERAL DIR.", "0.4", "0.55"},
    {"KOMBI NOVA", "LATERAL DIR.", "0.4", "0.55"},
    {"PICK CORSA", "PORTA", "0.5", "1"},
    {"PICK CORSA", "PORTA", "0.5", "1"},
};

// Decoding from UTF-8 comes first so that the width counts characters, not bytes: the Ê of PRÊMIO
// counts once. DIANTEIRO, nine letters, gets 21 blanks to reach 30. The final true cuts a longer
// text down to the width.
QString padded(const char* text, int width) { return QString::fromUtf8(text).leftJustified(width, QLatin1Char(' '), true); }

} // namespace

// Only registers the definitions; no table is touched until one is built. The after-steps capture
// no locals and read the constant arrays above, so they can run long after this function has
// returned.
void registerGlassTables(TableCatalog& catalog)
{
    TableDef carro;
    carro.registryName = QStringLiteral("carro");
    carro.table = QStringLiteral("carro");
    carro.selector = QStringLiteral("Rede");
    carro.columns = QStringLiteral("Recno int; Carro varchar(60)");
    carro.after = [](BuildContext& ctx) {
        QList<QStringList> rows;
        for (const char* model : kModels)
            rows << QStringList{padded(model, kModelWidth)};
        ctx.insertRowsIfEmpty(QStringLiteral("carro"), rows);
    };
    catalog.add(std::move(carro));

    TableDef tipvidro;
    tipvidro.registryName = QStringLiteral("tipvidro");
    tipvidro.table = QStringLiteral("tipvidro");
    tipvidro.selector = QStringLiteral("Rede");
    tipvidro.columns = QStringLiteral("Recno int; Vidro varchar(30)");
    tipvidro.after = [](BuildContext& ctx) {
        QList<QStringList> rows;
        for (const char* kind : kWindowKinds)
            rows << QStringList{padded(kind, kKindWidth)};
        ctx.insertRowsIfEmpty(QStringLiteral("Vidro"), rows);
    };
    catalog.add(std::move(tipvidro));

    // The network catalogue of window sizes (the scratch table of the same
    // name is another table).
    TableDef vidro;
    vidro.registryName = QStringLiteral("vidro");
    vidro.table = QStringLiteral("vidro");
    vidro.selector = QStringLiteral("Rede");
    vidro.columns = QStringLiteral("Recno int; Carro varchar(60); Vidro varchar(30); Altura double(16,4); "
                                   "Largura double(16,4)");
    // An ordinary index, not a primary key, because one model has many windows and its name
    // repeats.
    vidro.indexes = {{QStringLiteral("Carro"), QStringLiteral("Carro")}};
    vidro.after = [](BuildContext& ctx) {
        QList<QStringList> rows;
        // The values must stand in the order of the column list given to insertRowsIfEmpty below:
        // model, kind, height, width.
        for (const WindowSize& s : kSizes)
            rows << QStringList{padded(s.model, kModelWidth), padded(s.kind, kKindWidth), QLatin1String(s.height),
                                QLatin1String(s.width)};
        ctx.insertRowsIfEmpty(QStringLiteral("carro,vidro,altura,largura"), rows);
    };
    catalog.add(std::move(vidro));

    TableDef kitfilme;
    kitfilme.registryName = QStringLiteral("tmp\\kitfilme");
    kitfilme.table = QStringLiteral("kitfilme");
    kitfilme.selector = QStringLiteral("Tmp");
    kitfilme.columns = QStringLiteral("Recno int; carro varchar(60)");
    catalog.add(std::move(kitfilme));
}

} // namespace data
