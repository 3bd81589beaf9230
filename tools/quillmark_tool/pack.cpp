/*
 * Forwards to the shared qm::Pack, naming --put-dir files with export-all's EntryNameOfFile.
 */
#include "pack.h"

#include "export_all.h"

namespace qm::tool {

PackSummary Pack(const PackRequest& request) {
    return qm::Pack(request, EntryNameOfFile);
}

} // namespace qm::tool
