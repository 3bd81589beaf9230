/*
 * Maps the listing's two orders to and from the radio group's item numbers and the command line's
 * words "class" and "icon".
 */
#include "listing/listing_order.h"

namespace qm {

ListingOrder ListingOrderOfItem(int itemIndex) noexcept {
    return itemIndex == 0 ? ListingOrder::ClassCountryName : ListingOrder::IconCountryName;
}

int ListingOrderItem(ListingOrder order) noexcept {
    return order == ListingOrder::ClassCountryName ? 0 : 1;
}

bool ParseListingOrder(std::string_view word, ListingOrder& order, std::string& error) {
    if (word == "class") {
        order = ListingOrder::ClassCountryName;
        return true;
    }
    if (word == "icon") {
        order = ListingOrder::IconCountryName;
        return true;
    }
    // The message quotes the word back as it came, so the user sees what was not taken.
    error = "Unknown order \"" + std::string(word) + "\"; use class or icon.";
    return false;
}

} // namespace qm
