#pragma once
// While it lives, the logged user may see only the companies given: his
// `visiemp` rows name them and his login's view of the companies is worked
// out again. At its end he may see every company, as with no rows.
#include "data/genericodb.h"
#include "fixtures.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace testing_support {

class OnlyCompanies {
public:
    // `base` the network database, whose `visiemp` table exists.
    OnlyCompanies(shell::HubContext& hub, const QString& base, const QStringList& companies) : hub_(hub), base_(base)
    {
        const QString user = shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario);
        EXPECT_TRUE(serverExec(QStringLiteral("delete from %1.visiemp").arg(base)));
        for (const QString& company : companies)
            EXPECT_TRUE(serverExec(QStringLiteral("insert into %1.visiemp (apelido,descricao) values ('%2','%3')")
                                       .arg(base, user, company)));
        data::moduleOf(hub).EmpresaAcesso();
    }
    ~OnlyCompanies()
    {
        serverExec(QStringLiteral("delete from %1.visiemp").arg(base_));
        data::moduleOf(hub_).EmpresaAcesso();
    }
    OnlyCompanies(const OnlyCompanies&) = delete;
    OnlyCompanies& operator=(const OnlyCompanies&) = delete;

private:
    shell::HubContext& hub_;
    QString base_;
};

} // namespace testing_support
