#pragma once
// The two orders of the listing, and the one reading of an order that the
// radio group and both command lines share.

#include <string>
#include <string_view>

namespace qm {

// In the order of the radio group's items.
enum class ListingOrder { ClassCountryName, IconCountryName };

// The order radio item itemIndex stands for: item 0 the class order, any
// other the icon order.
ListingOrder ListingOrderOfItem(int itemIndex) noexcept;

// The radio item that stands for order.
int ListingOrderItem(ListingOrder order) noexcept;

// A command line's word for an order: "class" or "icon". False for any other
// word, with `error` saying so (UTF-8, as the word came).
bool ParseListingOrder(std::string_view word, ListingOrder& order, std::string& error);

} // namespace qm
