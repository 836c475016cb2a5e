#pragma once
// The workshop: service orders and budgets on a vehicle or another object.
// Its data module (workshop/oficinadb.h) carries the rules of a document;
// the other areas reach the workshop only through the screen table.
namespace workshop {

// The workshop's published operations, by name: the workshop screen
// (workshop::screens::FormaAtende).
void registerScreens();

} // namespace workshop
