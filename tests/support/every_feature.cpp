#include "support/every_feature.h"

#include "support/pictures.h"
#include "support/test_keys.h"
#include "support/text.h"

namespace qd::test {
namespace {

const std::string kPng = DataUri("png", MakePng({.width = 8, .height = 8}));
const std::string kOtherPng = DataUri("png", MakePng({.width = 4, .height = 4}));
const std::string kJpeg = DataUri("jpeg", MakeJpeg({200, 40, 40}));

const std::string kText = R"svg(
<style>.title { font-size: 400; font-weight: bold; fill: navy }</style>
<par_begin number="1" textPart="0" structureLevel="1"/>
<lan_begin languageID="1031"/><text x="1000" y="1000" class="title">Vertrag (Entwurf)</text><lan_end/>
<par_end/>
<par_begin number="2" textPart="0" structureLevel="0" listLevel="1"/>
<text x="1000" y="1500" textMeaning="4">1.</text><text x="1400" y="1500" font-style="italic">Ελληνικά and русский</text>
<par_end/>
<par_begin number="3" textPart="0" structureLevel="0"/>
<text x="1000" y="2000" font-family="WenQuanYi Micro Hei">中文</text><par_end/>
<par_begin number="4" textPart="0" structureLevel="0"/>
<text x="3000" y="2000" font-family="DejaVu Sans">مرحبا</text><par_end/>
<par_begin number="5" textPart="0" structureLevel="0"/>
<a linkType="FT_EXTERNALLINK" targetName="https://example.org/a b" description="Web"><text x="1000" y="2500">web</text></a>
<a linkType="FT_EXTERNALLINK" targetName="C:\docs\annex.pdf"><text x="2000" y="2500">annex</text></a>
<a linkType="FT_INTERNALLINK" targetName="signatures"><text x="3000" y="2500">signatures</text></a>
<a linkType="FT_EXTERNALLINK" targetName="C:\docs\prices.ods"><text x="4500" y="2500">prices</text></a>
<par_end/>
<par_begin number="1" textPart="9" structureLevel="0"/>
<text x="7000" y="1500">In a frame</text><par_end/>
)svg";

const std::string kGraphics = R"svg(
<defs>
  <clipPath id="window"><rect x="1000" y="3000" width="1500" height="700"/></clipPath>
  <symbol id="mark" viewBox="0 0 10 10"><polygon points="0,10 5,0 10,10" fill="teal"/></symbol>
  <g id="chart" width="2000" height="1000">
    <line x1="0" y1="0" x2="2000" y2="1000" stroke="black" stroke-width="20"/>
    <image width="500" height="500" href=")svg" +
                              kPng + R"svg("/>
  </g>
</defs>
<circle cx="2000" cy="3500" r="700" fill="gold" fill-opacity="0.5" clip-path="url(#window)"/>
<path d="M3000 3000 C3500 4000 4000 2500 4500 3700" fill="none" stroke="red" stroke-width="30" stroke-opacity="0.7"
      stroke-dasharray="90 40"/>
<use href="#mark" x="5000" y="3000" width="700" height="700"/>
<use href="#chart" imageID="7" transform="translate(7000 3000)"/>
<image x="1000" y="4500" width="900" height="900" imageID="8" href=")svg" +
                              kJpeg + R"svg("/>
<image x="2500" y="4500" width="900" height="900" href=")svg" +
                              kPng + R"svg("/>
<image x="4000" y="4500" width="900" height="900" compressionQuality="80" href=")svg" +
                              kOtherPng + R"svg("/>
<image width="900" height="900" href="https://example.org/not-embedded.png"/>
)svg";

const std::string kFormFields = R"svg(
<par_begin number="6" textPart="0" structureLevel="0"/>
<g purpose="FormField" formFieldType="FT_FORMTEXT" name="Customer" description="Who buys" bounds="1000 1000 4000 1400">
  <text x="1050" y="1300">Åsa (Berg)</text>
</g>
<g purpose="FormField" formFieldType="FT_CHECKBOX" name="Agreed" typeData="XO" bounds="4500 1000 4900 1400">
  <text x="4550" y="1300">X</text>
</g>
<g purpose="FormField" formFieldType="FT_COMBOBOX" name="Size" typeData="Small&#9;Large" bounds="5500 1000 7500 1400">
  <text x="5550" y="1300">Large</text>
</g>
<g purpose="FormField" formFieldType="FT_DATE" name="Due" typeData="dd.MM.yyyy" bounds="8000 1000 10000 1400">
  <text x="8050" y="1300">01.02.2031</text>
</g>
<par_end/>
)svg";

const std::string kSignatureFields = R"svg(
<defs>
  <g id="stamp" width="3000" height="1000">
    <image width="500" height="1000" href=")svg" +
                                     kJpeg + R"svg("/>
    <text x="600" y="600" fill="navy">A. Lindqvist</text>
  </g>
</defs>
<target name="signatures" position="1000 3000"/>
<g purpose="SignatureField" name="Buyer" infoData="Åsa&#9;Lund&#9;&#9;Agreed&#9;" bounds="1000 3000 4000 4000">
  <image x="1000" y="3000" width="3000" height="1000" href=")svg" +
                                     kPng + R"svg("/>
</g>
<g purpose="SignatureField" name="Seller" bounds="5000 3000 8000 4000">
  <use href="#stamp" imageID="12" transform="translate(5000 3000)"/>
</g>
)svg";

constexpr const char* kStructure = R"({
    "language": 1033,
    "sections": [{"first": 1, "last": 6}],
    "tables": [{"id": 1, "rows": 1, "columns": 2, "summary": "Scripts"}],
    "cells": [{"table": 1, "first": 3, "last": 3, "header": true}, {"table": 1, "first": 4, "last": 4}],
    "objects": [{"id": 7, "kind": 32768, "alt": "A chart"}, {"id": 8, "kind": 32768, "alt": "A photo"},
                {"id": 9, "kind": 32775, "structure": {}},
                {"id": 10, "kind": 32792, "alt": "Buyer"}, {"id": 11, "kind": 32792, "alt": "Seller"}]})";

std::string TextPage(const std::string& body) {
    return Page(R"(<g font-family="Liberation Sans" font-size="240">)" + body + "</g>");
}

}  // namespace

Request EveryFeatureRequest() {
    Request request;
    request.pages = {TextPage(kText + kGraphics), TextPage(kFormFields + kSignatureFields)};
    request.title = u"Contract";
    request.author = u"Ada Lindqvist";
    request.subject = u"A sale";
    request.creator = u"The tests";
    request.keywords = u"one\ttwo";
    request.created = u"2031-01-02T03:04:05Z";
    request.modified = u"2031-02-03";
    request.background = 0xF0FFFF;
    request.structure = kStructure;
    request.base = u"https://example.org/contracts/";
    request.scripts = {u"app.alert('Hello');", u"// 中文"};
    request.attachments = {
        {.name = u"terms.txt", .description = u"The terms", .mimeType = u"text/plain", .data = "Pay."}};
    return request;
}

Request EveryFeatureSecuredRequest(const std::string& timestampUrl) {
    Request request = EveryFeatureRequest();
    request.userPassword = u"user";
    request.ownerPassword = u"owner";
    request.securityOptions = QD_ALLOW_PRINTING | QD_ALLOW_COPYING;
    request.certificate = RsaCertificate();
    request.timestampUrl = Widen(timestampUrl);
    request.fieldSignatures = {{u"Buyer", EcCertificate(), request.timestampUrl},
                               {u"Seller", RsaCertificate(), request.timestampUrl}};
    return request;
}

}  // namespace qd::test
