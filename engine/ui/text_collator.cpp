/*
 * Sorts names by a language's own rules: the constructor turns an English language name into an
 * ICU locale and builds a collator from it, and the comparison asks that collator first and the
 * raw bytes last.
 */
#include "engine/ui/text_collator.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <string>

namespace engine::ui {

namespace {

// The locale whose language has this English name; the root locale for none.
icu::Locale LocaleOf(std::string_view languageName) {
  const icu::UnicodeString wanted = icu::UnicodeString::fromUTF8(icu::StringPiece(languageName.data(),
                                                                                   static_cast<int32_t>(languageName.size())));
  if (wanted.isEmpty()) return icu::Locale::getRoot();
  for (const char* const* code = uloc_getISOLanguages(); *code != nullptr; ++code) {
    const icu::Locale locale(*code);
    icu::UnicodeString name;
    // The match is exact, so "Russian" finds ru while "russian" runs through the whole list and
    // ends at the root locale.
    if (locale.getDisplayLanguage(icu::Locale::getEnglish(), name) == wanted) return locale;
  }
  return icu::Locale::getRoot();
}

}  // namespace

TextCollator::TextCollator(std::string_view languageName) {
  UErrorCode status = U_ZERO_ERROR;
  collator_.reset(icu::Collator::createInstance(LocaleOf(languageName), status));
  // Falling back to a default locale is only a warning in ICU, so the collator survives that.
  if (U_FAILURE(status)) collator_.reset();
}

TextCollator::~TextCollator() = default;

bool TextCollator::Less(std::string_view a, std::string_view b) const {
  if (collator_) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order =
        collator_->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                               icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_SUCCESS(status) && order != UCOL_EQUAL) return order == UCOL_LESS;
  }
  // Reached without a collator, on a failed comparison or on a tie.
  return a < b;
}

}  // namespace engine::ui
