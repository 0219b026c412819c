#define XML_DTD  // Declares the settings against entity bombs.
#include "domparser/expat_parse.h"

#include <expat.h>

#include <limits>
#include <new>

#include "platform/owned.h"

namespace qd::dom {
namespace {

// Expat reads no outside entity or DTD unless it is given a handler for them.
class PageParser {
public:
    explicit PageParser(BlockBuilder& builder) : builder_(builder) {
        if (!expat_) {
            throw std::bad_alloc();
        }
        constexpr float kMostAmplification = 10;
        constexpr unsigned long long kAmplificationAllowedUpTo = 1 << 20;
        XML_SetBillionLaughsAttackProtectionMaximumAmplification(expat_.get(), kMostAmplification);
        XML_SetBillionLaughsAttackProtectionActivationThreshold(expat_.get(), kAmplificationAllowedUpTo);
        XML_SetUserData(expat_.get(), this);
        XML_SetElementHandler(expat_.get(), OnBeginElement, OnEndElement);
        XML_SetCharacterDataHandler(expat_.get(), OnText);
    }

    uint16_t Parse(std::string_view text) {
        if (text.size() > std::numeric_limits<int>::max()) {
            return kMalformed;
        }
        if (XML_Parse(expat_.get(), text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK) {
            const bool exhausted = result_ == kOutOfMemory || XML_GetErrorCode(expat_.get()) == XML_ERROR_NO_MEMORY;
            return exhausted ? kOutOfMemory : kMalformed;
        }
        return kParsed;
    }

private:
    void Stop(uint16_t result) {
        result_ = result;
        XML_StopParser(expat_.get(), XML_FALSE);
    }

    // No exception may pass through expat, which goes on calling for a while after it has been stopped.
    template <typename Step>
    static void Handle(void* userData, Step step) {
        auto& self = *static_cast<PageParser*>(userData);
        try {
            if (self.result_ == kParsed) {
                step(self.builder_);
            }
            if (self.builder_.Depth() > kMaxDepth) {
                self.Stop(kMalformed);
            }
        } catch (const std::bad_alloc&) {
            self.Stop(kOutOfMemory);
        }
    }

    static void OnBeginElement(void* userData, const char* name, const char** attributes) {
        Handle(userData, [&](BlockBuilder& builder) { builder.BeginElement(name, attributes); });
    }

    static void OnEndElement(void* userData, const char* /*name*/) {
        Handle(userData, [](BlockBuilder& builder) { builder.EndElement(); });
    }

    static void OnText(void* userData, const char* text, int length) {
        Handle(userData, [&](BlockBuilder& builder) { builder.AddText({text, static_cast<size_t>(length)}); });
    }

    // Naming the encoding overrides the page's own declaration; a byte order mark still selects UTF-16.
    platform::Owned<XML_ParserStruct, XML_ParserFree> expat_{XML_ParserCreate("UTF-8")};
    BlockBuilder& builder_;
    uint16_t result_ = kParsed;
};

}  // namespace

uint16_t ParseWithExpat(std::string_view text, BlockBuilder& builder) {
    return PageParser(builder).Parse(text);
}

}  // namespace qd::dom
