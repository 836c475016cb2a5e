#pragma once
// The 39 listings of the product register: the catalogue offered on its
// print panel and the building of each listing over the products the
// register shows, through the work tables of the scratch database where a
// listing needs them.
#include "platform/db/query.h"
#include "platform/report/bandedreport.h"
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace shell {
class HubContext;
}

namespace stock::internal {

// What a listing takes from the register: the captions of its price and
// extra labels ("LbVenda" ... "LbExtra3"), the titles' sources and the
// order of the list.
struct ListingContext {
    QHash<QString, QString> captions;
    QString companyName;
    QImage logo;
    QString currency;
    QString legenda;     // the readable filter (LegendaFiltro)
    QString where;       // the filter condition, empty without a filter
    QString sortField;   // the field the list is ordered by
    // Said on the paper when the register lists only the first products
    // ("Somente os 100 primeiros produtos ..."); empty when it lists all.
    QString cut;
    // The sort line of the grouped listings and of "Tipo 01".
    QString sortLine() const;
    // The filter line of the other listings.
    QString filterLine() const;
};

// Keeps the register's list still while a listing walks it: its scroll
// handlers are put aside and its position is restored.
class StillList {
public:
    explicit StillList(db::Query& q) : q_(q), before_(q.events.beforeScroll), after_(q.events.afterScroll), at_(q.recNo())
    {
        q_.events.beforeScroll = nullptr;
        q_.events.afterScroll = nullptr;
    }
    ~StillList()
    {
        if (q_.isOpen() && at_ > 0)
            q_.moveTo(at_);
        q_.events.beforeScroll = before_;
        q_.events.afterScroll = after_;
    }
    StillList(const StillList&) = delete;
    StillList& operator=(const StillList&) = delete;

private:
    db::Query& q_;
    std::function<void(db::Query&)> before_;
    std::function<void(db::Query&)> after_;
    int at_;
};


// The texts of the listing list, in order ("Tipo 01 ( ... )" ...).
QStringList listingCatalogue(const QHash<QString, QString>& captions);

// A built listing: its report and the engine that shows it.
struct BuiltListing {
    std::shared_ptr<report::BandedReport> report;
    bool secondEngine = true;  // shown by the second engine's preview
};

class ProductListings {
public:
    // `products` is the register's list; its position and its scroll
    // handlers are kept while the listings walk it.
    ProductListings(shell::HubContext& hub, db::Query& products);
    // The gauge: its maximum, then each row reached.
    std::function<void(int maximum)> setMaximum;
    std::function<void(int position)> setPosition;

    // Builds the listing whose code ("Tipo 02") begins the text; none for a
    // code that names no listing.
    BuiltListing build(const QString& code, const ListingContext& context);

    // The work datasets (scratch database), open while their listing shows.
    db::Query Moviment;
    db::Query MoviTot;
    db::Query ImpTmp;

private:
    BuiltListing columnListing(const QString& code, const ListingContext& context);
    BuiltListing analytic(const ListingContext& context);
    BuiltListing monthlyCount(const ListingContext& context);
    BuiltListing groupedListing(const QString& code, const ListingContext& context);
    // The work rows of the listings that print them.
    void fillCountRows();
    void fillTaxRows(bool codes);
    void fillSerialRows();
    // Rows appended to a scratch table in batches; a refused write is told
    // and ends the listing with a quiet abort.
    void appendRows(const QString& table, const QStringList& columns, const QList<QStringList>& values);
    void step(int at);

    shell::HubContext& hub_;
    db::Query& products_;
};

} // namespace stock::internal
