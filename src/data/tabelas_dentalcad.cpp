// Table definitions: dental lookups and appointments.
#include "data/tabledef.h"

namespace data {

// Defined with the dental treatment records.
bool insertWithPlaceholderSymbol(BuildContext& ctx, const QString& columns, const QList<QStringList>& rows);

namespace {

// For tables whose registry name or selector must be given separately; the others in these
// registrations go through networkTable. Without the last argument the table has no indexes of its
// own.
TableDef table(const QString& registryName, const QString& name, const QString& selector, const QString& columns,
               std::vector<IndexSpec> indexes = {})
{
    TableDef def;
    def.registryName = registryName;
    def.table = name;
    def.selector = selector;
    def.columns = columns;
    def.indexes = std::move(indexes);
    return def;
}

// A symbol table of odontogram findings; a new table gets its findings, each
// with the placeholder symbol, in the order given.
TableDef symbolTable(const QString& name, QStringList findings)
{
    // One constant sets both the column width and the cut below, so the two cannot drift apart
    // when the width changes.
    constexpr int findingWidth = 60;
    TableDef def = networkTable(name, QStringLiteral("Recno int; Descricao varchar(%1); Simbolo blob").arg(findingWidth));
    // The list is moved into the step itself, because the step runs after symbolTable has returned
    // and its parameter is gone.
    def.after = [findings = std::move(findings)](BuildContext& ctx) {
        // insertWithPlaceholderSymbol does not look at what the table holds, so this test is what
        // keeps a later build from adding the findings a second time.
        if (!ctx.isEmpty())
            return;
        // A finding longer than the column is written as the column holds it.
        QList<QStringList> rows;
        // The cut counts characters, not bytes, so an accented letter counts as one. Of the
        // findings below one is too long: the periapic entry ending in "(imagem cistica)" has 78
        // characters and is stored up to "contorno radiopac". Code that looks a finding up by its
        // full text has to cut it the same way.
        for (const QString& f : findings)
            rows << QStringList{f.left(findingWidth)};
        // Just the description is named here; the called function adds the simbolo column and its
        // value. It needs at least one row, so a symbol table must be given at least one finding.
        insertWithPlaceholderSymbol(ctx, QStringLiteral("descricao"), rows);
    };
    return def;
}

// One appointment slot of a dentist's chair.
const char* const kAppointmentColumns =
    "Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; Motivo varchar(30); Telefone varchar(40); "
    "Paciente varchar(60); Servico varchar(60); Retorno varchar(60); QuemGerou varchar(20); DataHoraGerou datetime; "
    "QuemMarcou varchar(20); DataHoraMarcou datetime; QuemConfirmou varchar(20); DataHoraConfirmado datetime; "
    "QuemConfirmouChegada varchar(20); DataHoraChegada datetime; QuemIniciouAtendimento varchar(20); "
    "DataHoraAtendimento datetime; QuemFezConclusao varchar(20); DataHoraConclusao datetime; Observacao varchar(100); "
    "Empresa varchar(15)";

} // namespace

// Fills the catalog with definitions. The starting rows are not written here but by the after
// steps, which need the BuildContext of a build.
void registerDentalLookupTables(TableCatalog& catalog)
{
    // The findings are stored data: editing a text here changes what a new table receives, while a
    // table that already has rows keeps the old wording.
    catalog.add(symbolTable(
        QStringLiteral("orgaodt"),
        {QStringLiteral("Outros"), QStringLiteral("Calcificação difusa da Polpa"),
         QStringLiteral("Conduto radicular obturado (Excesso)"), QStringLiteral("Conduto radicular obturado (Falta)"),
         QStringLiteral("Erosão / Abrasão / atrição"), QStringLiteral("Fratura na Coroa"),
         QStringLiteral("Fratura na raiz"), QStringLiteral("Hipercementose"),
         QStringLiteral("Imagem radiolúcida (na coroa)"), QStringLiteral("Imagem radiolúcida (na raiz)"),
         QStringLiteral("Nódulo pulpar"), QStringLiteral("Perfuração radicular"), QStringLiteral("Raiz Residual"),
         QStringLiteral("Reabsorção radicular (Externa)"), QStringLiteral("Reabsorção radicular (Interna)"),
         QStringLiteral("Restauração (Excesso)"), QStringLiteral("Restauração (Falta)"),
         QStringLiteral("Resto Radicular")}));
    // A list of one finding, which also satisfies the need for at least one row.
    catalog.add(symbolTable(QStringLiteral("outros"), {QStringLiteral("Outros")}));
    catalog.add(symbolTable(
        QStringLiteral("periapic"),
        {QStringLiteral("Aumento  do espaço periamentário"), QStringLiteral("Condensação óssea"),
         QStringLiteral("Rarefação óssea periapica circunscrita"),
         QStringLiteral("Rarefação óssea periapica circunscrita com contorno radiopaco (imagem cistica)"),
         QStringLiteral("Rarefação óssea periapical difusa")}));
    // The degree or form in brackets is part of the description, so each variant is a row of its
    // own with its own symbol.
    catalog.add(symbolTable(
        QStringLiteral("periodon"),
        {QStringLiteral("Cálculo dentário"), QStringLiteral("Perda óssea generalizada (Leve)"),
         QStringLiteral("Perda óssea generalizada (Moderada)"), QStringLiteral("Perda óssea generalizada (Severa)"),
         QStringLiteral("Perda óssea Localizada (Circunferencial)"), QStringLiteral("Perda óssea Localizada (Horizontal)"),
         QStringLiteral("Perda óssea Localizada (Com extensão apical)"),
         QStringLiteral("Perda óssea Localizada (Semi-Circunferencial)"),
         QStringLiteral("Perda óssea Localizada (Vertical)"), QStringLiteral("Perda óssea Localizada (Crateriforme)"),
         QStringLiteral("Perda óssea Localizada (Comprometimento da furca)"),
         QStringLiteral("Perda óssea Localizada (Vestibular/lingual)")}));
    // Twenty findings, each well within the 60 characters, so they are stored in full.
    catalog.add(symbolTable(
        QStringLiteral("anomalia"),
        {QStringLiteral("Anodontia"), QStringLiteral("Dens in dente"), QStringLiteral("Dente não irrompido"),
         QStringLiteral("Dente parcialmente irrompido"), QStringLiteral("Dente supranumerário"),
         QStringLiteral("Dilaceração (Coronária)"), QStringLiteral("Dilaceração (Radicular)"),
         QStringLiteral("Geminação/Fusão"), QStringLiteral("Giroversão"), QStringLiteral("Hipoplasia de esmalte"),
         QStringLiteral("Infra-oclusão"), QStringLiteral("Macrodontia"), QStringLiteral("Microdontia"),
         QStringLiteral("Pérola de esmalte"), QStringLiteral("Raiz fusionada"), QStringLiteral("Raiz supranumerária"),
         QStringLiteral("Retenção dentária"), QStringLiteral("Supra-Oclusão"), QStringLiteral("Taurodontia"),
         QStringLiteral("Transposição")}));

    // A plain lookup without a symbol column, so its starting row goes through insertRowsIfEmpty
    // and not through the placeholder insert.
    TableDef espdente = networkTable(QStringLiteral("espdente"), QStringLiteral("Recno int; Descricao varchar(50)"));
    espdente.after = [](BuildContext& ctx) {
        ctx.insertRowsIfEmpty(QStringLiteral("descricao"), {{QStringLiteral("Cirurgião Dentista")}});
    };
    catalog.add(std::move(espdente));

    // Simbolo exists here too, but the starting rows name the description alone and get no
    // placeholder picture, duration or commission.
    TableDef motivo = networkTable(QStringLiteral("motivo"), QStringLiteral("Recno int; Descricao varchar(30); "
                                                                            "Duracao int; Comissao double(14,4); "
                                                                            "Simbolo blob"));
    motivo.after = [](BuildContext& ctx) {
        QList<QStringList> rows;
        // The texts are narrow literals holding accented letters, so they are decoded as UTF-8;
        // read as Latin-1, CONTENÇÃO would come out garbled. Nothing cuts them to the column, so a
        // new reason must fit in 30 characters; the longest now, TROCA DE ELASTIQUE, has 18.
        for (const char* reason :
             {"ARCO LINGUAL", "BANDA", "CASO ESTUDADO", "COLOCAR ARCOS", "CONSERTO", "CONSULTA", "CONTENÇÃO",
              "CONVERSAR", "DOCUMENTAÇÃO", "MANUTENÇÃO", "MONTAGEM", "PLACA", "RETIRAR APARELHO", "RETORNO",
              "RETRAÇÃO", "SEPARADOR", "TRATAMENTO", "TROCA DE ARCO", "TROCA DE ELASTIQUE", "TROCA DE RETRAÇÃO"})
            rows << QStringList{QString::fromUtf8(reason)};
        ctx.insertRowsIfEmpty(QStringLiteral("descricao"), rows);
    };
    catalog.add(std::move(motivo));

    // One appointment table per weekday, each with the dentist-and-date index
    // and a patient index named after the weekday.
    const std::pair<const char*, const char*> weekdays[] = {
        {"segunda", "SegPac"}, {"terca", "TerPac"}, {"quarta", "QuaPac"}, {"quinta", "QuiPac"},
        {"sexta", "SexPac"},   {"sabado", "SabPac"}, {"domingo", "DomPac"}};
    // The seven tables share one column text, so an appointment has the same fields on any
    // weekday. For segunda this gives the index DentData on Dentista and Data, and SegPac on
    // Paciente. The names are plain ASCII, without accents, which is what lets them pass as
    // Latin-1.
    for (const auto& [day, patientIndex] : weekdays)
        catalog.add(networkTable(QLatin1String(day), QLatin1String(kAppointmentColumns),
                                 {{QStringLiteral("DentData"), QStringLiteral("Dentista,Data")},
                                  {QLatin1String(patientIndex), QStringLiteral("Paciente")}}));

    // Takes the column text of the weekday tables, so a column added there reaches this table as
    // well; it is registered without their two indexes.
    catalog.add(networkTable(QStringLiteral("agnhst"), QLatin1String(kAppointmentColumns)));

    // Has its own column text because it differs from the weekday tables: it adds DataEvento and
    // lacks DataHoraGerou and DataHoraMarcou. A column added to the shared text does not arrive
    // here by itself.
    catalog.add(networkTable(
        QStringLiteral("espera"),
        QStringLiteral("Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; DataEvento date; "
                       "Motivo varchar(30); Telefone varchar(40); Paciente varchar(60); Servico varchar(60); "
                       "Retorno varchar(60); DataHoraConfirmado datetime; DataHoraChegada datetime; "
                       "DataHoraAtendimento datetime; DataHoraConclusao datetime; Observacao varchar(100); "
                       "QuemGerou varchar(20); QuemMarcou varchar(20); QuemConfirmou varchar(20); "
                       "QuemConfirmouChegada varchar(20); QuemIniciouAtendimento varchar(20); "
                       "QuemFezConclusao varchar(20); Empresa varchar(15)")));

    // Needs table() because the registry name, tmp\agendatmp, is not the table name. The moment of
    // the appointment is held three ways, as DataHora, Data and Hora, where the weekday tables
    // have a single datetime called Data; code that copies rows between them must fill all three.
    catalog.add(table(
        QStringLiteral("tmp\\agendatmp"), QStringLiteral("agendatmp"), QStringLiteral("Tmp"),
        QStringLiteral("Recno int; Dentista varchar(50); Atendente varchar(40); DataHora datetime; Data date; Hora time; "
                       "Motivo varchar(30); Telefone varchar(40); Paciente varchar(60); Servico varchar(60); "
                       "Retorno varchar(60); Observacao varchar(100); QuemGerou varchar(20); DataHoraGerou datetime; "
                       "QuemMarcou varchar(20); DataHoraMarcou datetime; QuemConfirmou varchar(20); "
                       "DataHoraConfirmado datetime; QuemConfirmouChegada varchar(20); DataHoraChegada datetime; "
                       "QuemIniciouAtendimento varchar(20); DataHoraAtendimento datetime; QuemFezConclusao varchar(20); "
                       "DataHoraConclusao datetime; Livre blob; Empresa varchar(15)")));
}

} // namespace data
