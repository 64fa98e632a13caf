#pragma once

#include <cstdint>

#include "platform/appkit/text_view.h"

namespace vlm::text_input {

// The editor's editing surface. Its checking toggles change this one view only (the base
// also makes the new value the starting one of later text views), and a non-empty set of
// text checking types turns automatic data detection on.
class VLMMacBackingTextView : public appkit::TextView {
public:
    using appkit::TextView::TextView;
    const char* className() const override { return "VLMMacBackingTextView"; }

    void toggleAutomaticSpellingCorrection() override;
    void toggleContinuousSpellChecking() override;
    void toggleGrammarChecking() override;
    void setEnabledTextCheckingTypes(std::uint64_t types) override;
};

}  // namespace vlm::text_input
