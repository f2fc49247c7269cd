// Namespace and relationship URIs of the word-processing packages.
#pragma once

#include <string_view>

namespace orv::office_ns {

// Open Packaging Conventions and WordprocessingML (transitional).
inline constexpr std::string_view kContentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
// Namespace of the elements in a package's relationship lists. The r:id attributes that refer into
// such a list belong to kOfficeRelationships instead, and the two cannot stand in for each other.
inline constexpr std::string_view kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// A relationship type, not a namespace: it is the value that marks which part holds the core
// properties. The elements inside that part are in kCoreProperties, which lacks the
// "relationships" segment.
inline constexpr std::string_view kCorePropertiesRelationship =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
// Has two uses in the format: it qualifies attributes such as r:id, and relationship types are
// formed by adding a segment such as "/styles". It ends without a slash, so the added segment must
// bring its own.
inline constexpr std::string_view kOfficeRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kMarkupCompatibility = "http://schemas.openxmlformats.org/markup-compatibility/2006";
// Office's own formula markup, a different vocabulary from kMathMl; a formula has to be converted
// between them, not just renamed.
inline constexpr std::string_view kOfficeMath = "http://schemas.openxmlformats.org/officeDocument/2006/math";
// Covers only the frame that places a drawing in the text. The graphic inside the frame is in
// kDrawingMain and a picture inside that in kDrawingPicture, so one image needs all three.
inline constexpr std::string_view kWordDrawing =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr std::string_view kWordMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view kWordMl2006 = "http://schemas.microsoft.com/office/word/2006/wordml";
inline constexpr std::string_view kDrawingMain = "http://schemas.openxmlformats.org/drawingml/2006/main";
// Besides naming elements, this string is the uri value by which a graphicData element tells
// readers that its content is a picture.
inline constexpr std::string_view kDrawingPicture = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr std::string_view kExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
inline constexpr std::string_view kVariantTypes =
    "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
// Root namespace of the core properties part, whose title and creator come from kDcElements and
// whose dates come from kDcTerms.
inline constexpr std::string_view kCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
inline constexpr std::string_view kVmlOffice = "urn:schemas-microsoft-com:office:office";
inline constexpr std::string_view kVml = "urn:schemas-microsoft-com:vml";
inline constexpr std::string_view kVmlWord = "urn:schemas-microsoft-com:office:word";

// Dublin Core and W3C.
inline constexpr std::string_view kDcElements = "http://purl.org/dc/elements/1.1/";
// The closing slash belongs to the name: namespaces are compared character by character, so a
// trimmed form would be another namespace.
inline constexpr std::string_view kDcTerms = "http://purl.org/dc/terms/";
inline constexpr std::string_view kDcmiType = "http://purl.org/dc/dcmitype/";
// Needed next to kDcTerms, because the created and modified dates of the core properties carry an
// xsi:type attribute.
inline constexpr std::string_view kXmlSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kXmlSchema = "http://www.w3.org/2001/XMLSchema";
inline constexpr std::string_view kXLink = "http://www.w3.org/1999/xlink";
inline constexpr std::string_view kMathMl = "http://www.w3.org/1998/Math/MathML";
inline constexpr std::string_view kXmlEvents = "http://www.w3.org/2001/xml-events";
inline constexpr std::string_view kXForms = "http://www.w3.org/2002/xforms";
// Ends in "#" because RDF forms a term's full name by joining the local name directly to it.
inline constexpr std::string_view kRdfSyntax = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

// OpenDocument 1.2 and the OpenOffice extensions.
inline constexpr std::string_view kOdfOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
inline constexpr std::string_view kOdfStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
inline constexpr std::string_view kOdfText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
inline constexpr std::string_view kOdfTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
inline constexpr std::string_view kOdfDrawing = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
// OpenDocument's own URI for attributes modelled on XSL-FO; the W3C namespace would not be
// recognised in its place. kOdfSvg stands to SVG in the same way.
inline constexpr std::string_view kOdfFo = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
inline constexpr std::string_view kOdfMeta = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
// The URI says "datastyle" where the constant says number, so search for both when tracing it.
inline constexpr std::string_view kOdfNumber = "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0";
inline constexpr std::string_view kOdfSvg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
inline constexpr std::string_view kOdfChart = "urn:oasis:names:tc:opendocument:xmlns:chart:1.0";
inline constexpr std::string_view kOdfDr3d = "urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0";
inline constexpr std::string_view kOdfForm = "urn:oasis:names:tc:opendocument:xmlns:form:1.0";
inline constexpr std::string_view kOdfScript = "urn:oasis:names:tc:opendocument:xmlns:script:1.0";
inline constexpr std::string_view kOdfConfig = "urn:oasis:names:tc:opendocument:xmlns:config:1.0";
inline constexpr std::string_view kOdfManifest = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
// Used as a prefix inside formula values such as "of:=A1", where an XML library sees no use of it;
// the declaration must be kept even if no element or attribute name has the prefix.
inline constexpr std::string_view kOdfOf = "urn:oasis:names:tc:opendocument:xmlns:of:1.2";
inline constexpr std::string_view kOdfRdfa = "http://docs.oasis-open.org/ns/office/1.2/meta/xhtml";
inline constexpr std::string_view kOdfMetaOdf = "http://docs.oasis-open.org/ns/office/1.2/meta/odf#";
inline constexpr std::string_view kOdfMetaPkg = "http://docs.oasis-open.org/ns/office/1.2/meta/pkg#";
inline constexpr std::string_view kOooOffice = "http://openoffice.org/2004/office";
inline constexpr std::string_view kOooWriter = "http://openoffice.org/2004/writer";
inline constexpr std::string_view kOooCalc = "http://openoffice.org/2004/calc";
inline constexpr std::string_view kOooReport = "http://openoffice.org/2005/report";
inline constexpr std::string_view kOooField = "urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0";

}  // namespace orv::office_ns
