// The page a document is rendered for, known before the document's turn on the fax printer, so
// that documents are rendered while others print: the driver is asked once for each settings
// (its page depends on nothing else).
#pragma once

#include "printing/fax_document.h"

// The device's page for the settings; false when the driver cannot tell (the fax printer is not
// installed, the paper is not one of its papers): the document's own opening then says why.
bool GeometryBeforeTurn(const DocumentSettings& settings, PageGeometry* geometry);
