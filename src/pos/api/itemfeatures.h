#pragma once
// The item features of the counter as the counter and its keys call them:
// each is installed under its name and found with CounterContext::feature.
#include "pos/api/countercontext.h"
#include <QString>

namespace pos {

inline constexpr char kDeletionFeature[] = "deletion";
inline constexpr char kKitFeature[] = "kit";
inline constexpr char kSerialFeature[] = "serials";
inline constexpr char kScaleFeature[] = "scale";

// Deleting the current item of the sale (F4, "Excluir").
class ItemDeletion : public CounterFeature {
public:
    virtual void deleteCurrentItem() = 0;
};

// Kits: the kit whose code is in the entry line, or the one chosen in the
// kit chooser.
class KitEntry : public CounterFeature {
public:
    virtual void enterKit() = 0;
    virtual void chooseKit() = 0;
};

// Serial numbers: the counts of the serial panel and a range of serials
// entered through the entry line.
class SerialEntry : public CounterFeature {
public:
    virtual void refreshCounts() = 0;
    virtual void enterRange(const QString& first, const QString& last) = 0;
};

// The weighing scale: its set-up from the settings of an opening, and its
// step of item entry for a weighable product.
class ScaleDevice : public CounterFeature {
public:
    virtual void setUp() = 0;
    virtual void itemEntryStep() = 0;
};

// The installed feature `name` as `Face`; null when none is installed.
template <class Face>
Face* featureAs(const CounterSetup& counter, const char* name)
{
    return dynamic_cast<Face*>(counter.feature(QString::fromLatin1(name)));
}

} // namespace pos
