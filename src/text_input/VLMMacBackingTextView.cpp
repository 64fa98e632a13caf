/*
 * Each toggle reads the current setting and writes its negation through this view's own setter.
 * The mask override forwards to the base before deriving data detection from the mask.
 */
#include "text_input/VLMMacBackingTextView.h"

namespace vlm::text_input {

void VLMMacBackingTextView::toggleAutomaticSpellingCorrection() {
    setAutomaticSpellingCorrectionEnabled(!isAutomaticSpellingCorrectionEnabled());
}

void VLMMacBackingTextView::toggleContinuousSpellChecking() {
    setContinuousSpellCheckingEnabled(!isContinuousSpellCheckingEnabled());
}

void VLMMacBackingTextView::toggleGrammarChecking() { setGrammarCheckingEnabled(!isGrammarCheckingEnabled()); }

void VLMMacBackingTextView::setEnabledTextCheckingTypes(std::uint64_t types) {
    appkit::TextView::setEnabledTextCheckingTypes(types);
    // Even one type turns detection on; a mask of zero turns it off.
    setAutomaticDataDetectionEnabled(types != 0);
}

}  // namespace vlm::text_input
