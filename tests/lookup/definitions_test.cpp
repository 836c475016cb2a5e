// The lookup definitions against the table definitions of the program.
#include "lookup/lookup_api.h"
#include "lookup/lookupdefs.h"
#include <gtest/gtest.h>

using namespace lookup::internal;

// Checks the declared lookup datasets as data, without opening any of them. The first test
// compares the names they use with the program's tables, the second guards against lost or
// repeated datasets, and the third parses a few field texts and compares the result with what was
// declared.
TEST(LookupDefinitions, EveryNamedTableFieldTargetAndGuardColumnExists)
{
    // Tables the program does not build yet; their datasets stay closed
    // until the schema has them.
    const QStringList awaited = {QStringLiteral("saldohst"),      QStringLiteral("clidesc"),
                                 QStringLiteral("precos"),        QStringLiteral("promocao"),
                                 QStringLiteral("examesa"),       QStringLiteral("servicosa"),
                                 QStringLiteral("atendeex"),      QStringLiteral("sinaloalerta"),
                                 QStringLiteral("loc\\sincronia"), QStringLiteral("loc\\sincroniasrv")};
    QStringList problems;
    for (const QString& p : lookup::checkDefinitions()) {
        bool known = false;
        // Only a text ending in ": table precos", for example, is excused. A problem that ends
        // otherwise, such as one about a column, still fails the test.
        for (const QString& table : awaited)
            known = known || p.endsWith(QStringLiteral(": table ") + table);
        if (!known)
            problems << p;
    }
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
}

TEST(LookupDefinitions, HoldTheDatasetsOfTheModuleOnce)
{
    EXPECT_EQ(datasetDefs().size(), 133u);
    QStringList names;
    for (const DatasetDef& d : datasetDefs())
        names << QString::fromUtf8(d.name).toLower();
    // The names were put in lower case first, so two that differ only in case count as one and the
    // total would fall below 133.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 133);
}

TEST(LookupDefinitions, FieldTextsReadAsDeclared)
{
    const auto conta = parseFields(*datasetDef(QStringLiteral("Conta")));
    int shown = 0;
    for (const LookupField& f : conta)
        shown += f.hidden ? 0 : 1;
    EXPECT_EQ(shown, 8);  // recno and the seven columns of the grid
    const auto promocao = parseFields(*datasetDef(QStringLiteral("Promocao")));
    // Points into promocao, which must stay alive and unchanged while start is used.
    const LookupField* start = nullptr;
    for (const LookupField& f : promocao)
        if (f.name == QLatin1String("periododiarioinicio"))
            start = &f;
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->type, FieldType::Time);
    EXPECT_EQ(start->mask, QStringLiteral("!90:00;1;_"));
    EXPECT_EQ(start->caption, QStringLiteral("Período dia Ínicio"));
    EXPECT_TRUE(start->centred);
    const auto titulo10 = parseFields(*datasetDef(QStringLiteral("Titulo10")));
    // Fatal, because the lines below index the first field.
    ASSERT_EQ(titulo10.size(), 1u);
    EXPECT_EQ(titulo10[0].rule, TextRule::Maiusculas);
    EXPECT_TRUE(titulo10[0].required);
}
