/*
 * Supplies element names, attribute names, attribute values and part paths of spreadsheet packages
 * as typed compile-time constants, so callers can compare and write them without building strings.
 * Each QLatin1String is a view, a pointer to a literal plus a length; it owns nothing, and the
 * literal lives as long as the program. Because the constants are inline, every file that includes
 * the header shares one definition. The length is kept by hand: it must equal the characters of
 * the literal without its closing zero. A constant may serve several elements, so its meaning
 * comes from where it is used, not from the section it stands in.
 */
#pragma once

#include <QLatin1String>

// The names of the Office Open XML parts that the workbook readers and writers,
// the questionnaire package, charts and pivot tables share. Each constant is the
// exact text, case included ("Id" and "id" are different names). A constant is
// named after its text; texts that are not C++ identifiers (paths, URIs, "1") or
// are keywords ("auto", "default", "delete", "operator", "true") get a spelled-out name.
// No constant is built from another: composite paths are constants of their own.
// The values are compile-time, so they may be used from any thread and from
// other static initialisers.
namespace KS::SML {

// Package part paths and file names
inline constexpr QLatin1String xlFolder("xl/", 3);
// A part's relationships sit in a _rels folder beside the part, under the full file name plus this
// ending. The ending follows .xml and does not replace it.
inline constexpr QLatin1String relsExtension(".rels", 5);
// Bare file name, which fits the last segment of a path. xlWorkbookXml is the whole package path,
// 3 + 12 = 15 characters, so the two never compare equal.
inline constexpr QLatin1String workbookXml("workbook.xml", 12);
inline constexpr QLatin1String stylesXml("styles.xml", 10);
inline constexpr QLatin1String sharedStringsXml("sharedStrings.xml", 17);
inline constexpr QLatin1String xlStylesXml("xl/styles.xml", 13);
inline constexpr QLatin1String relsFolder("_rels/", 6);
inline constexpr QLatin1String xlWorkbookXml("xl/workbook.xml", 15);
inline constexpr QLatin1String xlSharedStringsXml("xl/sharedStrings.xml", 20);
// The length adds up as xl/ 3, _rels/ 6, workbook.xml 12 and .rels 5, which makes 26. Editing
// relsFolder or workbookXml does not change this literal, so such a change has to be made here
// too.
inline constexpr QLatin1String xlWorkbookRels("xl/_rels/workbook.xml.rels", 26);
// The closing slash belongs to the text. As a prefix it matches xl/theme/theme1.xml but not a
// neighbour such as xl/themes.xml.
inline constexpr QLatin1String xlThemeFolder("xl/theme/", 9);

// Relationship types
inline constexpr QLatin1String
    relWorksheet("http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet", 77);
// The relationship types share a stem of 68 characters and differ in the last segment, so drawing
// is 68 + 7 = 75. They are identifiers to compare as text, not addresses to fetch. Packages saved
// in the Strict variant of the format use another stem and do not match.
inline constexpr QLatin1String
    relDrawing("http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing", 75);
inline constexpr QLatin1String
    relImage("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image", 73);
inline constexpr QLatin1String
    relChart("http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart", 73);
inline constexpr QLatin1String
    relComments("http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments", 76);
// Distinct from relDrawing, and one sheet may have both: the VML part carries the boxes of classic
// comments. Compare the whole URI, since the two differ in their last segment alone.
inline constexpr QLatin1String
    relVmlDrawing("http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing", 78);
inline constexpr QLatin1String
    relPivotTable("http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotTable", 78);
// The same cache definition part can be reached from the workbook and from a pivot table part, so
// this type occurs in the relationships of both.
inline constexpr QLatin1String relPivotCacheDefinition(
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotCacheDefinition", 88);

// SpreadsheetML main namespace
inline constexpr QLatin1String
    spreadsheetMlNamespace("http://schemas.openxmlformats.org/spreadsheetml/2006/main", 57);

// Cell contents and shared strings
inline constexpr QLatin1String s("s", 1);
// As a cell type this marks text stored in the cell itself as a formula result. It must not be
// read as an index into the shared strings.
inline constexpr QLatin1String str("str", 3);
// One-letter constants are easily hidden. Inside a function that has a local or parameter of the
// same name, the unqualified name means that variable, even under a using directive, so the SML::
// prefix is needed there.
inline constexpr QLatin1String d("d", 1);
inline constexpr QLatin1String b("b", 1);
inline constexpr QLatin1String e("e", 1);
// A cell of this type holds its text as child markup and not as an index into sharedStrings.xml,
// so the type has to be known before the content is interpreted.
inline constexpr QLatin1String inlineStr("inlineStr", 9);
inline constexpr QLatin1String t("t", 1);
inline constexpr QLatin1String n("n", 1);
inline constexpr QLatin1String f("f", 1);
// In a shared formula the master cell carries the formula text and the ref range. The other cells
// of the group may have no text at all, so an empty formula there does not mean that the cell has
// none.
inline constexpr QLatin1String shared("shared", 6);
inline constexpr QLatin1String ref("ref", 3);
inline constexpr QLatin1String v("v", 1);
inline constexpr QLatin1String is("is", 2);
inline constexpr QLatin1String r("r", 1);
// Used for sheet rows and for positions in drawing anchors, which count differently: sheet data
// starts at 1, anchors at 0. Sheet row 5 is therefore row 4 in an anchor.
inline constexpr QLatin1String row("row", 3);
inline constexpr QLatin1String col("col", 3);
inline constexpr QLatin1String si("si", 2);

// Relationships, sheets, rows and columns
inline constexpr QLatin1String Type("Type", 4);
inline constexpr QLatin1String type("type", 4);
inline constexpr QLatin1String Id("Id", 2);
inline constexpr QLatin1String id("id", 2);
inline constexpr QLatin1String name("name", 4);
inline constexpr QLatin1String hidden("hidden", 6);
// A sheet state of its own, for sheets that Excel's Unhide dialog does not list. A test for
// equality with hidden alone would treat such a sheet as visible.
inline constexpr QLatin1String veryHidden("veryHidden", 10);
inline constexpr QLatin1String thickBot("thickBot", 8);
inline constexpr QLatin1String thickTop("thickTop", 8);
// Marks a row height as set by hand. Without it an application may fit the height to the contents
// again and ignore the stored one.
inline constexpr QLatin1String customHeight("customHeight", 12);
inline constexpr QLatin1String ht("ht", 2);
// Belongs to the summary row or column next to a folded group, not to the members of the group,
// which are marked hidden.
inline constexpr QLatin1String collapsed("collapsed", 9);
inline constexpr QLatin1String outlineLevel("outlineLevel", 12);
inline constexpr QLatin1String Target("Target", 6);
// The column range of a col entry counts from 1 and includes both ends: min 2 with max 4 covers B,
// C and D. Where Windows headers are included first, NOMINMAX must be defined, because their min
// and max macros would expand these two declarations.
inline constexpr QLatin1String min("min", 3);
inline constexpr QLatin1String max("max", 3);
// Column widths are measured in digits of the workbook's default font, not in pixels or points, so
// converting one needs that font's digit width.
inline constexpr QLatin1String width("width", 5);
inline constexpr QLatin1String formatCode("formatCode", 10);
// Ids below 164 are reserved for built-in formats, which need no entry in numFmts. A lookup that
// finds no entry is therefore not an error in itself.
inline constexpr QLatin1String numFmtId("numFmtId", 8);
// XML booleans have two spellings of true, this one and trueText. A reader that tests for one
// alone turns a valid true into false.
inline constexpr QLatin1String oneText("1", 1);
inline constexpr QLatin1String trueText("true", 4);
// The schema fixes the order of a worksheet's children. Among the names here it is sheetPr,
// sheetViews, sheetFormatPr, cols, sheetData, then mergeCells, which is not the order of these
// constants. Excel may refuse or repair a sheet written out of order.
inline constexpr QLatin1String sheetData("sheetData", 9);
inline constexpr QLatin1String cols("cols", 4);
inline constexpr QLatin1String sheetViews("sheetViews", 10);
inline constexpr QLatin1String sheetFormatPr("sheetFormatPr", 13);
// The deepest column group of the whole sheet, whereas outlineLevel is the depth of a single row
// or column.
inline constexpr QLatin1String outlineLevelCol("outlineLevelCol", 15);
inline constexpr QLatin1String outlineLevelRow("outlineLevelRow", 15);

// Styles
inline constexpr QLatin1String numFmts("numFmts", 7);
inline constexpr QLatin1String numFmt("numFmt", 6);
inline constexpr QLatin1String fonts("fonts", 5);
inline constexpr QLatin1String font("font", 4);
// Cells refer to these records by zero-based position, so removing or reordering a record changes
// the look of cells that point at it or beyond it.
inline constexpr QLatin1String cellXfs("cellXfs", 7);
// Partial formats, found by zero-based position through dxfId. They have their own numbering,
// separate from cellXfs.
inline constexpr QLatin1String dxfs("dxfs", 4);
inline constexpr QLatin1String dxf("dxf", 3);
// A second list with its own numbering. The xfId of a cellXfs record points into this one, so
// equal positions in the two lists are unrelated.
inline constexpr QLatin1String cellStyleXfs("cellStyleXfs", 12);
inline constexpr QLatin1String tabColor("tabColor", 8);
inline constexpr QLatin1String sheetPr("sheetPr", 7);
// On switch elements such as strike the attribute may be left out, which means true. Absence must
// not be read as off.
inline constexpr QLatin1String val("val", 3);
inline constexpr QLatin1String sz("sz", 2);
inline constexpr QLatin1String u("u", 1);
inline constexpr QLatin1String i("i", 1);
inline constexpr QLatin1String strike("strike", 6);
inline constexpr QLatin1String patternFill("patternFill", 11);
inline constexpr QLatin1String patternType("patternType", 11);
inline constexpr QLatin1String none("none", 4);
// In a solid cell fill the visible colour is fgColor. In the solid fill of a dxf, Excel uses
// bgColor instead, so the two cases need separate handling.
inline constexpr QLatin1String fgColor("fgColor", 7);
inline constexpr QLatin1String bgColor("bgColor", 7);
inline constexpr QLatin1String fill("fill", 4);
// Excel reserves the first two entries, none at index 0 and gray125 at index 1. A writer's own
// fills start at index 2.
inline constexpr QLatin1String fills("fills", 5);
inline constexpr QLatin1String cellStyles("cellStyles", 10);
// Name of the built-in default cell style, with a capital N. The constant normal is a different
// text, used with showDataAs.
inline constexpr QLatin1String Normal("Normal", 6);
inline constexpr QLatin1String xfId("xfId", 4);
// Names a side of a border and also a horizontal alignment value. With using directives for both
// this namespace and std, a bare left or right can be ambiguous with the stream manipulators.
inline constexpr QLatin1String left("left", 4);
inline constexpr QLatin1String right("right", 5);
inline constexpr QLatin1String center("center", 6);
inline constexpr QLatin1String top("top", 3);
inline constexpr QLatin1String bottom("bottom", 6);
inline constexpr QLatin1String diagonal("diagonal", 8);
inline constexpr QLatin1String general("general", 7);
inline constexpr QLatin1String justify("justify", 7);
inline constexpr QLatin1String distributed("distributed", 11);
inline constexpr QLatin1String style("style", 5);
inline constexpr QLatin1String color("color", 5);
inline constexpr QLatin1String colors("colors", 6);
// A workbook may replace the standard palette with this list, so an indexed colour is resolved
// here first and in the standard palette only if the list is absent.
inline constexpr QLatin1String indexedColors("indexedColors", 13);
inline constexpr QLatin1String borders("borders", 7);

// Merged cells, sheet list, defined names, sheet views and panes
inline constexpr QLatin1String mergeCells("mergeCells", 10);
inline constexpr QLatin1String mergeCell("mergeCell", 9);
// The order of the entries is the tab order. Positions used elsewhere, such as activeTab, count
// from zero in this list.
inline constexpr QLatin1String sheets("sheets", 6);
inline constexpr QLatin1String sheet("sheet", 5);
inline constexpr QLatin1String definedNames("definedNames", 12);
inline constexpr QLatin1String definedName("definedName", 11);
inline constexpr QLatin1String sheetView("sheetView", 9);
inline constexpr QLatin1String view("view", 4);
inline constexpr QLatin1String pageBreakPreview("pageBreakPreview", 16);
inline constexpr QLatin1String pageLayout("pageLayout", 10);
inline constexpr QLatin1String topLeftCell("topLeftCell", 11);
// Zoom values are percentages. zoomScale applies to the view now in use, while this name,
// zoomScaleSheetLayoutView and zoomScaleNormal keep the zoom of one kind of view each.
inline constexpr QLatin1String zoomScalePageLayoutView("zoomScalePageLayoutView", 23);
inline constexpr QLatin1String zoomScaleSheetLayoutView("zoomScaleSheetLayoutView", 24);
inline constexpr QLatin1String zoomScaleNormal("zoomScaleNormal", 15);
inline constexpr QLatin1String zoomScale("zoomScale", 9);
// showZeros, showGridLines and showRowColHeaders are true when absent, but showFormulas is false,
// so the four cannot share one default.
inline constexpr QLatin1String showZeros("showZeros", 9);
inline constexpr QLatin1String showGridLines("showGridLines", 13);
inline constexpr QLatin1String showFormulas("showFormulas", 12);
inline constexpr QLatin1String showRowColHeaders("showRowColHeaders", 17);
inline constexpr QLatin1String pane("pane", 4);
inline constexpr QLatin1String state("state", 5);
inline constexpr QLatin1String frozen("frozen", 6);
inline constexpr QLatin1String frozenSplit("frozenSplit", 11);
// The unit depends on state. For frozen and frozenSplit, xSplit and ySplit count columns and rows,
// so xSplit 2 holds A and B; for an unfrozen split they are twentieths of a point.
inline constexpr QLatin1String xSplit("xSplit", 6);
inline constexpr QLatin1String ySplit("ySplit", 6);
// A zero-based position in the sheets list, not a sheetId. With sheet ids 4, 7 and 9, the value 1
// means the sheet with id 7. A defined name without this attribute belongs to the whole workbook.
inline constexpr QLatin1String localSheetId("localSheetId", 12);

// Theme elements, alignment and cell format records
inline constexpr QLatin1String clrScheme("clrScheme", 9);
inline constexpr QLatin1String themeElements("themeElements", 13);
inline constexpr QLatin1String horizontal("horizontal", 10);
inline constexpr QLatin1String vertical("vertical", 8);
inline constexpr QLatin1String wrapText("wrapText", 8);
inline constexpr QLatin1String indent("indent", 6);
// Values 0 to 90 turn the text upwards by that many degrees. Values 91 to 180 turn it downwards by
// the value less 90, so 135 is 45 degrees down, and 255 means stacked letters.
inline constexpr QLatin1String textRotation("textRotation", 12);
// Each apply flag has a partner in the same record: alignment here, then borderId, fillId, fontId
// and numFmtId for the next four. Change a flag and its partner together.
inline constexpr QLatin1String applyAlignment("applyAlignment", 14);
inline constexpr QLatin1String applyBorder("applyBorder", 11);
inline constexpr QLatin1String applyFill("applyFill", 9);
inline constexpr QLatin1String applyFont("applyFont", 9);
inline constexpr QLatin1String applyNumberFormat("applyNumberFormat", 17);
inline constexpr QLatin1String borderId("borderId", 8);
inline constexpr QLatin1String fillId("fillId", 6);
inline constexpr QLatin1String fontId("fontId", 6);
// Marks text entered with a leading apostrophe. The apostrophe is not part of the stored cell
// value.
inline constexpr QLatin1String quotePrefix("quotePrefix", 11);
inline constexpr QLatin1String alignment("alignment", 9);

// SpreadsheetML colour attributes and sheet format defaults
inline constexpr QLatin1String rgb("rgb", 3);
// A colour states its source through rgb, indexed, theme or auto. The rgb form has eight hex
// digits with alpha first, so FFFF0000 is opaque red, whereas srgbClr has six digits and no alpha.
inline constexpr QLatin1String indexed("indexed", 7);
// Excel counts the light colour before the dark one, 0 for lt1 and 1 for dk1, although clrScheme
// lists dk1 first. Using the number directly as a position in clrScheme swaps them.
inline constexpr QLatin1String theme("theme", 5);
// Runs from -1 to 1 and acts on luminance: negative darkens, positive lightens. Luminance 0.4 with
// tint -0.5 becomes 0.4 * (1 - 0.5) = 0.2.
inline constexpr QLatin1String tint("tint", 4);
inline constexpr QLatin1String autoName("auto", 4);
inline constexpr QLatin1String defaultRowHeight("defaultRowHeight", 16);
inline constexpr QLatin1String defaultColWidth("defaultColWidth", 15);
inline constexpr QLatin1String baseColWidth("baseColWidth", 12);

// DrawingML colours
inline constexpr QLatin1String srgbClr("srgbClr", 7);
inline constexpr QLatin1String scrgbClr("scrgbClr", 8);
inline constexpr QLatin1String g("g", 1);
inline constexpr QLatin1String hslClr("hslClr", 6);
// DrawingML angles, rot included, are in 60000ths of a degree: 120 degrees is 7200000.
inline constexpr QLatin1String hue("hue", 3);
inline constexpr QLatin1String sat("sat", 3);
inline constexpr QLatin1String lum("lum", 3);
inline constexpr QLatin1String schemeClr("schemeClr", 9);
inline constexpr QLatin1String sysClr("sysClr", 6);
// The RGB value the system colour had when the file was saved, which serves where the system
// colour cannot be looked up.
inline constexpr QLatin1String lastClr("lastClr", 7);
inline constexpr QLatin1String prstClr("prstClr", 7);
// alpha sets the opacity, alphaMod multiplies it and alphaOff adds to it. Values are thousandths
// of a percent, so 50000 is 50%.
inline constexpr QLatin1String alpha("alpha", 5);
inline constexpr QLatin1String alphaMod("alphaMod", 8);
inline constexpr QLatin1String alphaOff("alphaOff", 8);

// Conditional formatting (classic and x14) and the worksheet drawing
inline constexpr QLatin1String priority("priority", 8);
// Rules are tried from the lowest priority number up. A rule that holds and has this flag keeps
// the later ones from applying to the cell.
inline constexpr QLatin1String stopIfTrue("stopIfTrue", 10);
inline constexpr QLatin1String dxfId("dxfId", 5);
inline constexpr QLatin1String expression("expression", 10);
inline constexpr QLatin1String cellIs("cellIs", 6);
inline constexpr QLatin1String iconSet("iconSet", 7);
inline constexpr QLatin1String dataBar("dataBar", 7);
inline constexpr QLatin1String colorScale("colorScale", 10);
inline constexpr QLatin1String formula("formula", 7);
inline constexpr QLatin1String operatorName("operator", 8);
// A list of ranges separated by spaces, such as A1:B2 D4, so it may not be parsed as one range.
inline constexpr QLatin1String sqref("sqref", 5);
inline constexpr QLatin1String cfRule("cfRule", 6);
inline constexpr QLatin1String pivot("pivot", 5);
inline constexpr QLatin1String conditionalFormatting("conditionalFormatting", 21);
// The x14 wrapper inside an ext element, one letter longer than the classic element. A prefix test
// for the singular name matches both.
inline constexpr QLatin1String conditionalFormattings("conditionalFormattings", 22);
inline constexpr QLatin1String extLst("extLst", 6);
inline constexpr QLatin1String ext("ext", 3);
inline constexpr QLatin1String drawing("drawing", 7);
inline constexpr QLatin1String x14("x14", 3);
inline constexpr QLatin1String cfvo("cfvo", 4);
inline constexpr QLatin1String gradient("gradient", 8);
inline constexpr QLatin1String minLength("minLength", 9);
inline constexpr QLatin1String maxLength("maxLength", 9);
inline constexpr QLatin1String border("border", 6);
inline constexpr QLatin1String showValue("showValue", 9);
inline constexpr QLatin1String borderColor("borderColor", 11);
inline constexpr QLatin1String fillColor("fillColor", 9);
inline constexpr QLatin1String uri("uri", 3);
// The braces are part of the text, 36 + 2 = 38 characters. An ext element is recognised by its
// uri, so leaving them out makes the match fail.
inline constexpr QLatin1String x14ConditionalFormattingUri("{B025F937-C7B1-47D3-B67F-A62EFF666E3E}", 38);
// The defaults of this pair differ: when absent, this flag is true and
// negativeBarColorSameAsPositive is false.
inline constexpr QLatin1String negativeBarBorderColorSameAsPositive("negativeBarBorderColorSameAsPositive",
                                                                    36);
inline constexpr QLatin1String negativeBarColorSameAsPositive("negativeBarColorSameAsPositive", 30);
inline constexpr QLatin1String axisPosition("axisPosition", 12);
inline constexpr QLatin1String negativeFillColor("negativeFillColor", 17);
inline constexpr QLatin1String negativeBorderColor("negativeBorderColor", 19);
inline constexpr QLatin1String axisColor("axisColor", 9);
inline constexpr QLatin1String direction("direction", 9);
inline constexpr QLatin1String custom("custom", 6);
inline constexpr QLatin1String reverse("reverse", 7);
inline constexpr QLatin1String cfIcon("cfIcon", 6);
// True when absent, so a value equal to the threshold reaches that step. False demands a strictly
// greater value.
inline constexpr QLatin1String gte("gte", 3);
inline constexpr QLatin1String iconId("iconId", 6);
inline constexpr QLatin1String NoIcons("NoIcons", 7);

// Comments, drawing anchors and pictures
inline constexpr QLatin1String legacyDrawing("legacyDrawing", 13);
inline constexpr QLatin1String comment("comment", 7);
inline constexpr QLatin1String text("text", 4);
inline constexpr QLatin1String rPr("rPr", 3);
inline constexpr QLatin1String shape("shape", 5);
// Names the font inside a text run's rPr. A font record in the styles part uses name for the same
// purpose, so code that handles both must accept either.
inline constexpr QLatin1String rFont("rFont", 5);
inline constexpr QLatin1String twoCellAnchor("twoCellAnchor", 13);
inline constexpr QLatin1String oneCellAnchor("oneCellAnchor", 13);
inline constexpr QLatin1String editAs("editAs", 6);
// Offsets are in EMU, 914400 to the inch. One pixel at 96 dpi is 914400 / 96 = 9525.
inline constexpr QLatin1String colOff("colOff", 6);
inline constexpr QLatin1String rowOff("rowOff", 6);
inline constexpr QLatin1String from("from", 4);
inline constexpr QLatin1String to("to", 2);
inline constexpr QLatin1String cx("cx", 2);
inline constexpr QLatin1String cy("cy", 2);
inline constexpr QLatin1String pic("pic", 3);
inline constexpr QLatin1String macro("macro", 5);
inline constexpr QLatin1String blipFill("blipFill", 8);
inline constexpr QLatin1String blip("blip", 4);
// Holds a relationship id, not a path. The image is found through the relationships of the drawing
// part.
inline constexpr QLatin1String embed("embed", 5);

// Package and workbook structure
inline constexpr QLatin1String workbook("workbook", 8);
// On list elements this attribute is optional, so a reader cannot rely on it to size a list. The
// same text is also a pivot subtotal function.
inline constexpr QLatin1String count("count", 5);
inline constexpr QLatin1String xmlns("xmlns", 5);
// Gives a content type to a file extension. An Override for a single part takes precedence.
inline constexpr QLatin1String Default("Default", 7);
inline constexpr QLatin1String Extension("Extension", 9);
inline constexpr QLatin1String ContentType("ContentType", 11);
inline constexpr QLatin1String Relationship("Relationship", 12);
inline constexpr QLatin1String Relationships("Relationships", 13);
inline constexpr QLatin1String workbookView("workbookView", 12);
inline constexpr QLatin1String bookViews("bookViews", 9);
inline constexpr QLatin1String activeTab("activeTab", 9);
inline constexpr QLatin1String Override("Override", 8);
// Part names start with a slash, as in /xl/workbook.xml, and the path constants above do not. Add
// or strip the slash before comparing.
inline constexpr QLatin1String PartName("PartName", 8);
inline constexpr QLatin1String Types("Types", 5);
inline constexpr QLatin1String sheetId("sheetId", 7);
inline constexpr QLatin1String sst("sst", 3);
inline constexpr QLatin1String worksheet("worksheet", 9);
inline constexpr QLatin1String workbookViewId("workbookViewId", 14);
inline constexpr QLatin1String styleSheet("styleSheet", 10);
inline constexpr QLatin1String xf("xf", 2);
inline constexpr QLatin1String cellStyle("cellStyle", 9);
inline constexpr QLatin1String builtinId("builtinId", 9);
inline constexpr QLatin1String customWidth("customWidth", 11);

// Graphic frames, charts, pictures, comments, protection and namespace prefixes
inline constexpr QLatin1String graphicFrame("graphicFrame", 12);
inline constexpr QLatin1String nvGraphicFramePr("nvGraphicFramePr", 16);
inline constexpr QLatin1String cNvPr("cNvPr", 5);
inline constexpr QLatin1String graphic("graphic", 7);
inline constexpr QLatin1String a("a", 1);
inline constexpr QLatin1String c("c", 1);
inline constexpr QLatin1String graphicData("graphicData", 11);
inline constexpr QLatin1String chart("chart", 5);
inline constexpr QLatin1String ser("ser", 3);
inline constexpr QLatin1String legend("legend", 6);
// Offers alternative forms of the same content, with Fallback as the last resort. A reader must
// take one branch; reading them all would create the object twice.
inline constexpr QLatin1String AlternateContent("AlternateContent", 16);
inline constexpr QLatin1String Fallback("Fallback", 8);
inline constexpr QLatin1String spPr("spPr", 4);
inline constexpr QLatin1String w("w", 1);
inline constexpr QLatin1String h("h", 1);
inline constexpr QLatin1String l("l", 1);
inline constexpr QLatin1String applyProtection("applyProtection", 15);
inline constexpr QLatin1String manualLayout("manualLayout", 12);
inline constexpr QLatin1String layout("layout", 6);
inline constexpr QLatin1String charset("charset", 7);
inline constexpr QLatin1String protection("protection", 10);
inline constexpr QLatin1String locked("locked", 6);
// Ties a chart kind to its axes: the chart element lists the ids and each axis element carries its
// own. Renumbering one side breaks the link.
inline constexpr QLatin1String axId("axId", 4);
inline constexpr QLatin1String scaling("scaling", 7);
// An axis with this switch on is not drawn but stays in the file, because axId references still
// need it.
inline constexpr QLatin1String deleteName("delete", 6);
inline constexpr QLatin1String txPr("txPr", 4);
inline constexpr QLatin1String bodyPr("bodyPr", 6);
inline constexpr QLatin1String p("p", 1);
inline constexpr QLatin1String catAx("catAx", 5);
inline constexpr QLatin1String valAx("valAx", 5);
inline constexpr QLatin1String dateAx("dateAx", 6);
// Cached points carry their own position and blanks may be left out, so 0, 1, 3 is a valid
// sequence. Counting the elements instead would shift the later points.
inline constexpr QLatin1String idx("idx", 3);
inline constexpr QLatin1String marker("marker", 6);
inline constexpr QLatin1String smooth("smooth", 6);
inline constexpr QLatin1String tx("tx", 2);
inline constexpr QLatin1String dLbls("dLbls", 5);
// The R is the sole capital; a spelling with a capital L does not match.
inline constexpr QLatin1String datalabelsRange("datalabelsRange", 15);
inline constexpr QLatin1String ctr("ctr", 3);
inline constexpr QLatin1String overlay("overlay", 7);
inline constexpr QLatin1String standard("standard", 8);
inline constexpr QLatin1String xm("xm", 2);
inline constexpr QLatin1String firstSliceAng("firstSliceAng", 13);
inline constexpr QLatin1String circle("circle", 6);
inline constexpr QLatin1String x("x", 1);
inline constexpr QLatin1String y("y", 1);
inline constexpr QLatin1String bar("bar", 3);
// A percentage of the bar width: 150 leaves a gap of one and a half bars.
inline constexpr QLatin1String gapWidth("gapWidth", 8);
inline constexpr QLatin1String pos("pos", 3);
inline constexpr QLatin1String comments("comments", 8);
inline constexpr QLatin1String authors("authors", 7);
inline constexpr QLatin1String author("author", 6);
// Zero-based position in authors, so that list must keep its order once comments refer to it.
inline constexpr QLatin1String authorId("authorId", 8);
inline constexpr QLatin1String commentList("commentList", 11);
inline constexpr QLatin1String title("title", 5);
inline constexpr QLatin1String plotArea("plotArea", 8);
inline constexpr QLatin1String nvPicPr("nvPicPr", 7);
inline constexpr QLatin1String cNvPicPr("cNvPicPr", 8);
inline constexpr QLatin1String picLocks("picLocks", 8);
inline constexpr QLatin1String stretch("stretch", 7);
inline constexpr QLatin1String fillRect("fillRect", 8);
inline constexpr QLatin1String prstGeom("prstGeom", 8);
inline constexpr QLatin1String prst("prst", 4);
inline constexpr QLatin1String rect("rect", 4);
inline constexpr QLatin1String avLst("avLst", 5);
inline constexpr QLatin1String clientData("clientData", 10);
inline constexpr QLatin1String cNvGraphicFramePr("cNvGraphicFramePr", 17);
inline constexpr QLatin1String off("off", 3);
inline constexpr QLatin1String xfrm("xfrm", 4);
inline constexpr QLatin1String sheetProtection("sheetProtection", 15);
inline constexpr QLatin1String span("span", 4);
inline constexpr QLatin1String rot("rot", 3);
inline constexpr QLatin1String target("target", 6);
inline constexpr QLatin1String m("m", 1);
// Goes with hashValue and saltValue: a password can be checked only with the same salt and the
// same number of rounds.
inline constexpr QLatin1String spinCount("spinCount", 9);
inline constexpr QLatin1String hashValue("hashValue", 9);
inline constexpr QLatin1String saltValue("saltValue", 9);
inline constexpr QLatin1String oleSize("oleSize", 7);
inline constexpr QLatin1String emf("emf", 3);
// Prefixes such as c15, mc, xdr and x14 are conventions. The namespace URI is what identifies a
// name, and another producer may bind a different prefix.
inline constexpr QLatin1String c15("c15", 3);
inline constexpr QLatin1String mc("mc", 2);
inline constexpr QLatin1String xdr("xdr", 3);

// Chart kinds
inline constexpr QLatin1String barChart("barChart", 8);
// One plotArea may hold several chart elements, for example barChart and lineChart in a combined
// chart, so finding one kind does not rule out others.
inline constexpr QLatin1String scatterChart("scatterChart", 12);
inline constexpr QLatin1String radarChart("radarChart", 10);
inline constexpr QLatin1String lineChart("lineChart", 9);
inline constexpr QLatin1String areaChart("areaChart", 9);
inline constexpr QLatin1String bubbleChart("bubbleChart", 11);
inline constexpr QLatin1String doughnutChart("doughnutChart", 13);
inline constexpr QLatin1String pieChart("pieChart", 8);
inline constexpr QLatin1String ofPieChart("ofPieChart", 10);

// Pivot tables and pivot caches
inline constexpr QLatin1String location("location", 8);
// Entries stand in the order of cacheFields, one for each: the third pivotField describes the
// third cacheField.
inline constexpr QLatin1String pivotField("pivotField", 10);
inline constexpr QLatin1String pivotFields("pivotFields", 11);
inline constexpr QLatin1String rowFields("rowFields", 9);
inline constexpr QLatin1String colFields("colFields", 9);
// In rowFields and colFields an index of -2 stands for the data fields, so it must be caught
// before the number is used as a position in pivotFields.
inline constexpr QLatin1String field("field", 5);
inline constexpr QLatin1String pageField("pageField", 9);
inline constexpr QLatin1String pageFields("pageFields", 10);
inline constexpr QLatin1String dataField("dataField", 9);
inline constexpr QLatin1String dataFields("dataFields", 10);
// On a pivotField, compact, outline, showAll and defaultSubtotal are true when absent. Turning one
// off has to be written out.
inline constexpr QLatin1String compact("compact", 7);
inline constexpr QLatin1String compactData("compactData", 11);
inline constexpr QLatin1String showAll("showAll", 7);
inline constexpr QLatin1String axis("axis", 4);
inline constexpr QLatin1String axisCol("axisCol", 7);
inline constexpr QLatin1String axisRow("axisRow", 7);
inline constexpr QLatin1String axisPage("axisPage", 8);
inline constexpr QLatin1String axisValues("axisValues", 10);
inline constexpr QLatin1String cacheSource("cacheSource", 11);
inline constexpr QLatin1String worksheetSource("worksheetSource", 15);
inline constexpr QLatin1String cacheField("cacheField", 10);
inline constexpr QLatin1String cacheFields("cacheFields", 11);
inline constexpr QLatin1String pivotCaches("pivotCaches", 11);
// Joins a pivot table to its entry in the workbook's pivotCaches, so both sides must carry the
// same number.
inline constexpr QLatin1String cacheId("cacheId", 7);
inline constexpr QLatin1String sharedItems("sharedItems", 11);
inline constexpr QLatin1String containsDate("containsDate", 12);
inline constexpr QLatin1String containsBlank("containsBlank", 13);
inline constexpr QLatin1String containsInteger("containsInteger", 15);
inline constexpr QLatin1String containsNumber("containsNumber", 14);
inline constexpr QLatin1String containsString("containsString", 14);
inline constexpr QLatin1String containsMixedTypes("containsMixedTypes", 18);
// This flag and containsString are true when absent, and the other contains names here are false.
// A field of numbers alone therefore needs both written as false.
inline constexpr QLatin1String containsSemiMixedTypes("containsSemiMixedTypes", 22);
inline constexpr QLatin1String fld("fld", 3);
// Together with baseItem, gives the reference for relative displays such as difference and
// percentDiff. Displays such as percentOfTotal do not need it.
inline constexpr QLatin1String baseField("baseField", 9);
inline constexpr QLatin1String baseItem("baseItem", 8);
inline constexpr QLatin1String dataCaption("dataCaption", 11);
inline constexpr QLatin1String firstHeaderRow("firstHeaderRow", 14);
inline constexpr QLatin1String firstDataRow("firstDataRow", 12);
inline constexpr QLatin1String firstDataCol("firstDataCol", 12);
inline constexpr QLatin1String item("item", 4);
inline constexpr QLatin1String items("items", 5);
inline constexpr QLatin1String defaultName("default", 7);
inline constexpr QLatin1String outline("outline", 7);
inline constexpr QLatin1String outlineData("outlineData", 11);
inline constexpr QLatin1String hier("hier", 4);
inline constexpr QLatin1String rowPageCount("rowPageCount", 12);
inline constexpr QLatin1String colPageCount("colPageCount", 12);
inline constexpr QLatin1String defaultSubtotal("defaultSubtotal", 15);
inline constexpr QLatin1String rowGrandTotals("rowGrandTotals", 14);
inline constexpr QLatin1String colGrandTotals("colGrandTotals", 14);
inline constexpr QLatin1String dataOnRows("dataOnRows", 10);
inline constexpr QLatin1String subtotal("subtotal", 8);
inline constexpr QLatin1String sum("sum", 3);
// Counts numbers alone, while count takes every non-empty value.
inline constexpr QLatin1String countNums("countNums", 9);
inline constexpr QLatin1String product("product", 7);
inline constexpr QLatin1String average("average", 7);
// stdDev and var treat the data as a sample, stdDevp and varp as the whole population. For 2 and
// 4, var is 2 and varp is 1.
inline constexpr QLatin1String stdDev("stdDev", 6);
inline constexpr QLatin1String stdDevp("stdDevp", 7);
inline constexpr QLatin1String var("var", 3);
inline constexpr QLatin1String varp("varp", 4);
inline constexpr QLatin1String showDataAs("showDataAs", 10);
inline constexpr QLatin1String normal("normal", 6);
inline constexpr QLatin1String difference("difference", 10);
inline constexpr QLatin1String index("index", 5);
inline constexpr QLatin1String percent("percent", 7);
inline constexpr QLatin1String percentDiff("percentDiff", 11);
inline constexpr QLatin1String percentOfCol("percentOfCol", 12);
inline constexpr QLatin1String percentOfRow("percentOfRow", 12);
inline constexpr QLatin1String percentOfTotal("percentOfTotal", 14);
inline constexpr QLatin1String runTotal("runTotal", 8);
inline constexpr QLatin1String fillDownLabels("fillDownLabels", 14);
inline constexpr QLatin1String sortType("sortType", 8);
inline constexpr QLatin1String ascending("ascending", 9);
inline constexpr QLatin1String descending("descending", 10);
inline constexpr QLatin1String showRowHeaders("showRowHeaders", 14);
inline constexpr QLatin1String showColHeaders("showColHeaders", 14);
inline constexpr QLatin1String showRowStripes("showRowStripes", 14);
inline constexpr QLatin1String showColStripes("showColStripes", 14);
inline constexpr QLatin1String showLastColumn("showLastColumn", 14);
inline constexpr QLatin1String sumSubtotal("sumSubtotal", 11);
// Counts non-empty values, as count does for a data field, and countSubtotal counts numbers, as
// countNums does. Mapping by similar names would mix them up.
inline constexpr QLatin1String countASubtotal("countASubtotal", 14);
inline constexpr QLatin1String avgSubtotal("avgSubtotal", 11);
inline constexpr QLatin1String maxSubtotal("maxSubtotal", 11);
inline constexpr QLatin1String minSubtotal("minSubtotal", 11);
inline constexpr QLatin1String productSubtotal("productSubtotal", 15);
inline constexpr QLatin1String countSubtotal("countSubtotal", 13);
inline constexpr QLatin1String stdDevSubtotal("stdDevSubtotal", 14);
// Has a capital P, unlike stdDevp, so one text cannot be derived from the other by adding an
// ending.
inline constexpr QLatin1String stdDevPSubtotal("stdDevPSubtotal", 15);
inline constexpr QLatin1String varSubtotal("varSubtotal", 11);
inline constexpr QLatin1String varPSubtotal("varPSubtotal", 12);
inline constexpr QLatin1String errorCaption("errorCaption", 12);
inline constexpr QLatin1String missingCaption("missingCaption", 14);
inline constexpr QLatin1String showMissing("showMissing", 11);
inline constexpr QLatin1String showError("showError", 9);
inline constexpr QLatin1String multipleItemSelectionAllowed("multipleItemSelectionAllowed", 28);
inline constexpr QLatin1String pivotCacheDefinition("pivotCacheDefinition", 20);
inline constexpr QLatin1String pivotTableDefinition("pivotTableDefinition", 20);

// Pivot filter and table styles
inline constexpr QLatin1String qstPivotFilter("qstPivotFilter", 14);
inline constexpr QLatin1String pivotTableStyleInfo("pivotTableStyleInfo", 19);
inline constexpr QLatin1String tableStyles("tableStyles", 11);
inline constexpr QLatin1String tableStyle("tableStyle", 10);
// Takes its look from a dxf through dxfId, so reordering dxfs also affects table styles.
inline constexpr QLatin1String tableStyleElement("tableStyleElement", 17);

// Questionnaire package names
inline constexpr QLatin1String version("version", 7);
inline constexpr QLatin1String root("root", 4);
inline constexpr QLatin1String qst("qst", 3);
inline constexpr QLatin1String zorder("zorder", 6);

} // namespace KS::SML
