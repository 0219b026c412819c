#pragma once

#include <memory>
#include <span>

#include "document/attachments.h"
#include "document/conformance.h"
#include "document/field_appearance.h"
#include "document/form_field.h"
#include "document/links.h"
#include "document/metadata_state.h"
#include "document/names_state.h"
#include "document/structure_state.h"
#include "export/content.h"
#include "export/deflater.h"
#include "export/document_settings.h"
#include "export/objects.h"
#include "export/output_buffer.h"
#include "export/page_record.h"
#include "export/pdf_names.h"
#include "fonts/font_state.h"
#include "render/image_list.h"
#include "render/text_element.h"
#include "render/walk_state.h"
#include "security/signature_fields.h"
#include "security/signing.h"
#include "security/standard_security_handler.h"
#include "support/byte_buffer.h"
#include "svg/color_triple.h"
#include "svg/svg_parser.h"

namespace qd {

// How a text string is encoded: in PDFDocEncoding when every character has a code there, or always as UTF-16BE.
enum class TextEncoding { Shortest, Utf16 };

struct ElementSteps;
struct ShapeOutline;

// One export: made from the host's arguments, run once, destroyed. The writers are public, for the code that composes
// objects and page content from them. Everything else is grouped by the folder that implements it.
class PDFExporter {
public:
    explicit PDFExporter(const HostArguments& host) : host_(host) {}
    PDFExporter(const PDFExporter&) = delete;
    PDFExporter& operator=(const PDFExporter&) = delete;

    // Fails by throwing vk::exception, and then hands nothing back.
    void Run();

    // export/object_writers.cpp: bytes, objects and dictionary entries
    uint32_t Offset() const { return output_.Offset(); }
    void Write(Bytes data) { output_.Write(data); }
    void WriteString(std::string_view text) { Write(AsBytes(text)); }
    void PutChar(char c) { WriteString({&c, 1}); }
    void WriteFill(size_t count, char c);
    void WriteHexString(Bytes data);  // "<0a1b>"
    // For integers and texts. Floats would depend on the host's locale.
    [[gnu::format(printf, 2, 3)]] void WriteFormat(const char* format, ...);

    ObjectNumber ReserveObjectNumber() { return objects_.Reserve(1)[0]; }
    ObjectBlock ReserveObjectNumbers(uint32_t count) { return objects_.Reserve(count); }
    ObjectNumber BeginObject();
    void BeginObject(ObjectNumber reserved);
    void EndObject() { WriteString("endobj\n"); }
    // "N 0 obj\n<<\n" and ">>\nendobj\n".
    ObjectNumber BeginDictObject();
    void BeginDictObject(ObjectNumber reserved);
    void EndDictObject();

    void WriteDictBegin(bool newline = true) { WriteString(newline ? "<<\n" : "<<"); }
    void WriteDictEnd(bool newline = true) { WriteString(newline ? ">>\n" : ">>"); }
    void WriteArrayOpen() { PutChar('['); }
    void WriteArrayEnd(bool newline = true) { WriteString(newline ? "]\n" : "]"); }
    void WriteBool(bool value) { WriteString(value ? "true" : "false"); }
    void WriteNewline() { PutChar('\n'); }
    void WriteName(Name name) { WriteString(NameText(name)); }
    void WriteNameKey(Name key);                // "/Key"
    void WriteNameLine(Name name);              // "/Name\n"
    void WriteNameEntry(Name key, Name value);  // "/Key/Value\n"
    void WriteType(Name type) { WriteNameEntry(Name::Type, type); }
    void WriteSubtype(Name subtype) { WriteNameEntry(Name::Subtype, subtype); }
    // For names outside the table, given as their text.
    void WriteNameKey(std::string_view name);       // "/Name"
    void WriteNameLine(std::string_view name);      // "/Name\n"
    void WriteKey(std::string_view key);            // "/Key "
    void WriteKey(Name key);                        // "/Key "
    void WriteArrayBegin(Name key);                 // "/Key ["
    void WriteDictEntryBegin(Name key);             // "/Key <<"
    void WriteIntEntry(Name key, int64_t value);    // "/Key 1"
    void WriteIntEntryLn(Name key, int64_t value);  // "/Key 1\n"
    // Both refuse none and a number that was never reserved.
    void WriteBareRef(ObjectNumber object);                // "1 0 R"
    void WriteRef(ObjectNumber object);                    // " 1 0 R"
    void WriteRefEntry(Name key, ObjectNumber object);     // "/Key 1 0 R\n"
    void WriteTextEntry(Name key, std::string_view text);  // "/Key text\n"
    void WriteRect(Name key, int32_t a, int32_t b, int32_t c, int32_t d);
    void WriteRectEntry(Name key, const TwipRect& rect);  // In whole points; y grows upwards.
    void WriteIdentityMatrix() { WriteString("/Matrix [1 0 0 1 0 0]\n"); }
    void WriteAppearanceEntry(ObjectNumber normal);  // "/AP <</N 1 0 R>>\n"
    void WriteBorder(int width) { WriteFormat("/Border [0 0 %d]\n", width); }

    // export/strings_and_streams.cpp
    void WriteLiteralString(std::string_view bytes);
    void WriteStringLine(std::string_view bytes);
    void WriteTextString(std::u16string_view text, TextEncoding encoding = TextEncoding::Shortest);
    void WriteTextLine(std::u16string_view text);  // As UTF-16BE.
    void WriteAnsiString(std::u16string_view text);
    void WriteStream(Bytes data);
    // Ends the open dictionary, which must hold the length, and then the object with its stream.
    void EndStreamObject(Bytes data);
    // The deflated bytes, valid until the next call. Nothing for empty data.
    std::optional<Bytes> CompressToBuffer(Bytes data);
    // Writes "/Filter/FlateDecode" if the data can be compressed, and returns the bytes for the stream either way.
    Bytes WriteFlateFilter(Bytes data);
    // A new object whose dictionary holds no more than the filter and the length.
    ObjectNumber WriteCompressedStreamObject(Bytes data);

    // document/links.cpp
    void WriteConvertedString(std::u16string_view uri);  // As percent-encoded UTF-8.

    // export/content.cpp: operators, for the page or for the form that is being collected
    void ContentWrite(std::string_view text) { content_.Current() += text; }
    void ContentPutChar(char c) { content_.Current() += c; }
    void WriteDashPattern(std::span<const float> dashes, float phase);
    void WriteLineCap(std::u16string_view cap);
    void WriteLineJoin(std::u16string_view join);
    void WriteLineWidth(float width);
    // Opens a text object and, unless `withArray` is false, its TJ array, unless one is open.
    void WriteTextState(const TextState& state, TwipPoint position, bool withArray = true);
    void EndTextObject();
    // Ends the open text object's TJ operator, so that other operators can go into the object, and begins another.
    // ResumeTextArray opens no string.
    void BreakTextArray();
    void ResumeTextArray();
    // Between the two, sets the open text object's text matrix, so that the text goes on at `position` as it would in
    // a text object of its own that began there, or `beyond` millionths of a twip to the right of it.
    static constexpr int32_t kMillionthsPerTwip = 1'000'000;
    void MoveTextTo(TwipPoint position, int32_t beyond = 0);
    void BeginTextString(char opener, char closer);
    void ReopenTextString();
    void CloseTextString();
    // Gives readers the text of the glyphs drawn until EndActualText, in place of theirs (ISO 32000-1, 14.9.4).
    void BeginActualText(std::u16string_view text);
    void EndActualText();
    // Make the graphics state for an alpha value a resource of the page, and return its slot.
    uint8_t AllocFillAlpha(uint8_t alpha);
    uint8_t AllocStrokeAlpha(uint8_t alpha);

    // render/: operators for what is given in twips or as colours
    void WriteMatrix(const Matrix& matrix);
    void WriteClip(std::string_view path, FillRule rule);
    // Paints the XObject "/I" + number under the given matrices, which apply to nothing else.
    void PaintXObject(size_t number, std::initializer_list<Matrix> placement);

private:
    // export/: the run, pages and the finish
    const HostExportSettings& Settings() const { return *host_.settings; }
    void Initialize();
    void ReadDocumentInfo();
    void OpenOutput();
    void WriteFirstObjects();
    void HandBack();
    bool FetchNextPage();
    void BeginPage(const SVGElement& root);
    // End the export when PDF/A cannot hold the page's size, or the numbers of its content.
    void CheckPageSize(const TwipRect& box) const;
    void CheckContentNumbers(std::string_view content) const;
    void EndPage();
    void BeginPageContent();
    void EndPageContent();
    void Finish();
    void WriteAlphaStates();
    void WritePage(PageRecord& page);
    void WritePageResources(const PageRecord& page);
    void WritePageTree();
    void WriteCatalog();
    void WriteXrefAndTrailer();
    void WriteTrailer(std::optional<uint32_t> previousXref);

    // render/: the page loop and the walk
    void ExportPages();
    void BeginPageState(SVGElement& root);
    // `referenced` holds for the target of a `use` element and for everything below it.
    void RenderElement(const SVGElementPtr& element, bool referenced = false);
    // The steps that every element takes before its own.
    void ProcessElement(const SVGElementPtr& element, bool referenced);
    static ElementSteps FindElementSteps(std::u16string_view name);
    // The computed style of the element being drawn.
    StyleRecord& Style() { return walk_.Top().style; }

    // render/: containers, paint, shapes and clips
    void BeginViewport();
    void BeginGroup(SVGElement& group);
    void EndGroup();
    void BeginSymbol();
    // Writes a matrix that also holds for the element's descendants.
    void ApplyTransform(const Matrix& matrix);
    void ApplyOwnTransform();
    void ApplyPaintStyle();
    // Fills only what can be filled: a line cannot.
    void WritePaintOperator(bool fillable);
    void WriteStroke() { ContentWrite("S\r\n"); }
    // Does nothing unless elements of that name are shapes.
    void DrawShape(std::u16string_view name);
    // The outline's path, cut where PDF/A-1 needs it.
    std::string PathWithinLimits(const ShapeOutline& outline) const;
    void ApplyClipPath();

    // render/: references and pictures
    void PrepareUse(const SVGElement& use);
    void ProcessUse(const SVGElement& use);
    void FinishUse();
    void PlaceUse();
    void BeginImageForm(const SVGElement* target);
    void WriteImageForm();
    void RenderFigure();  // An `image` on the page.
    void RenderImage();   // An `image` in an image form.
    // Where `box` lies on the page once `placement` maps it into the root's space.
    BoundingBox FigureBounds(const Matrix& placement, const Box& box) const;
    void WritePageImages();
    void WriteImageResources(const PageRecord& page);

    // render/: text
    void RenderText(const SVGElement& element, StructPosition position);
    // Makes the first installed family of the style's list the current font, or else what stands in for the last.
    void ChooseFont(FontRequest& request);
    // False when the current font can do nothing with any of the characters.
    bool FillRun(std::u16string_view text, int32_t size, std::span<const int32_t> advances);
    // Gives the filled run its codes in the current font, and returns the number of the resource that they are for.
    uint32_t MapRun();
    // Draws in the current font. `advances` lead from each unit of the text to the next, as far as the page gives them.
    void WriteTextRun(std::u16string_view text, TwipPoint origin, int32_t size, std::span<const int32_t> advances,
                      const StructPosition& position);

    // render/: paragraphs, languages and marked content
    void BeginParagraph(const SVGElement& element);
    void EndParagraph();
    void BeginLanguage(const SVGElement& element);
    void EndLanguage() { structure_.runLanguage = kNoLanguage; }
    StructPosition CurrentPosition() const;
    // The brackets below write nothing where this is false.
    bool MarksContent() const { return IsTagged() && !content_.collectingForm; }
    void BeginArtifact();
    void BeginTaggedText(StructPosition position);
    void EndMarkedContent();
    // An artifact when the description has no object of that id.
    void BeginFigure(int32_t imageId, const BoundingBox& box);
    void EndFigure();

    // render/: links, their targets and fields
    void AddLink(const SVGElement& element);
    void AddLinkTarget(const SVGElement& element);
    void AddFormField();
    void AddSignatureField();

    // fonts/
    // Makes the record for the request the current one. With `strict`, refuses a family that is not installed.
    bool SelectFont(const FontRequest& request, bool strict);
    // The index of a new record, or of an earlier one that serves as well.
    size_t AddFont(const platform::LOGFONTW& key, int32_t scaling);
    void SelectFontObject(platform::HFONT font) { fonts_.selection.Select(Settings().referenceDC, font); }
    // Numbers the resource on its first use, lists it on the current page, and returns its number.
    uint32_t UseFontResource(FontResource& resource);
    void WriteFonts();
    // From the document's seed, before any font is used.
    void SeedSubsetTags();
    void WriteCompositeFont(PDFFont& font);
    void WriteSimpleFont(PDFFont& font);

    // document/: conformance and metadata
    void UpdatePDFAMode(bool on);
    void SetPDFAMode(PDFALevel level);
    void SetConformance(PDFVersion version);
    // False when the text is no rdf:Description element.
    bool SetCustomXmp(std::u16string_view text);
    void WriteXmpMetadata();
    void WriteIccProfile();
    void WriteOutputIntents();

    // document/: structure
    bool IsTagged() const { return structure_.tree != nullptr; }
    void ReadStructureDescription();
    void WriteStructTreeRoot();
    void WriteCatalogStructure();
    // The elements and the parent tree. Every annotation must be in the file by then.
    void WriteStructure();
    void WriteParentTree();

    // document/: links and the pages' annotations
    void ReadDocumentBase();
    void WriteCatalogBase();
    void BeginLink(LinkType type, std::u16string_view target, std::u16string_view description);
    // Makes the box of the run that was just drawn clickable, if a link is open.
    void ExtendLinkArea(const TwipRect& box, const StructPosition& position);
    void EndLink();
    ObjectNumber WriteLinkAnnotation(const LinkRecord& link);
    // Leaves out the links to bookmarks that do not exist.
    std::vector<ObjectNumber> WritePageLinks(std::span<const LinkRecord> links);
    // Returns the page's /Annots array, or 0.
    ObjectNumber WriteAnnotations(const PageRecord& page);
    void WriteAcroForm();

    // document/: form fields
    void BeginFormField(FieldProperties properties);
    void AddRunToField(FormField& field, std::u16string_view text, TwipPoint origin, int32_t size);
    // Makes the font in which the field is edited a resource of the page.
    FieldFont UseFieldFont(const FormField& field);
    // Writes the open field, if there is one.
    void EndFormField();

    // document/: bookmarks, scripts and attachments
    void AddBookmark(TwipPoint position, std::u16string_view name);
    void ReadDocumentScripts();
    void CollectEmbeddedFiles(HGLOBAL list);
    void WriteEmbeddedFiles();
    void WriteDestination(const Destination& destination);
    // Both return the root of a name tree, or 0.
    ObjectNumber WriteNamedDests();
    ObjectNumber WriteJavaScripts();
    void WriteNames();
    void WriteCatalogNames();

    // security/: encryption
    void SetupEncryption();
    // A string or stream of the current object as it goes into the file: `data` itself, or an encrypted `copy`.
    Bytes EncryptObjectData(Bytes data, std::vector<uint8_t>& copy) const;
    void WriteEncryptDictionary();

    // security/: signature fields
    void BeginSignatureField(const TwipRect& bounds, std::u16string_view name, std::u16string_view information);
    // Gives a picture of the document's list to the field being recorded.
    void AddSignatureImage(size_t position);
    void EndSignatureField() { signatureFields_.recording = false; }
    void WriteSignatureWidgets();
    void WriteSignatureWidget(SignatureField& field);
    void WriteSignatureAppearance(const SignatureField& field, ObjectNumber pictureLayer);

    // security/: signatures
    void PrepareSigning();
    void SelectSigningCertificate(PCCERT_CONTEXT certificate, std::u16string timestampAddress);
    void ReserveMainSignature();
    void WriteSignatureDictionary();
    void WriteSignatureEntries();
    void ApplySignatures();
    void SignField(const SignatureField& field, const FurtherSignature& request);
    void WriteIncrementalXref(const IncrementalUpdate& update);
    void SignDocument(const std::optional<IncrementalUpdate>& update);
    void PatchByteRange(const std::optional<IncrementalUpdate>& update);

    // The state, in the order of the groups above.
    HostArguments host_;
    DocumentSettings document_;
    OutputBuffer output_;
    ObjectTable objects_;
    Deflater deflater_;
    ByteBuffer compressed_;
    GlobalMemoryBlock pageSlot_;  // The text of the page being worked on.
    PageList pages_;
    ContentState content_;

    std::unique_ptr<SVGParser> parser_;
    WalkState walk_;
    ImageState images_;
    TextBuffers text_;

    FontState fonts_;

    Conformance conformance_;
    MetadataState metadata_;
    StructureState structure_;
    LinkState links_;
    FormState forms_;
    NamesState names_;
    Attachments attachments_;

    std::optional<StandardSecurityHandler> encryption_;
    SignatureFields signatureFields_;
    SigningState signing_;
};

}  // namespace qd
