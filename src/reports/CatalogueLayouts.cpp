// Layouts of the printed sheets, one record a line, fields separated by '|':
//   sheet|NAME                       starts a sheet
//   base|SHEET|BAND                  the sheet copies SHEET's only band, renamed BAND
//   remove|ITEM                      drops an item copied from the base
//   band|NAME|TYPE|HEIGHT|OPTIONS    options: "frame Spodni True; fill orange 0080FF; ..."
//   item|KIND|NAME|L,T,W,H|CONTENT|FORMAT
// Kinds: label (content = caption), dbtext (DATASOURCE.FIELD), shape (outline and fill),
// sysdata (content = sdKIND|caption). A caption "@PRINTEDBY" is the printed-by line.
#include "reports/CatalogueLayouts.h"

namespace vrn {

// Holds the printed sheets as one raw string of text records, so any line added inside it, even a
// note, becomes layout data. Records apply to the sheet started above them, and a base sheet
// stands before its copies. Three invoice sheets copy the band of Sest_FakturaOsoba, so an item
// changed there changes in each copy that doesn't remove it. A copy moves an item by removing it
// and adding it again under the same name: Sest_FakturaFirma takes Label59 from top 140 to 160. A
// sysdata record has one field more, because its content itself contains a '|'. OnGenerate values
// match ReportCatalogue's handler names.
const char* const kCatalogueLayouts = R"LAYOUT(sheet|Sest_Smlouva
band|Pozadi|rbZahlaviStranky|1047|
item|shape|Shape14|358,40,340,182|rounded rectangle (fill silver, pen silver)|
item|shape|Shape13|10,40,340,182|rounded rectangle (fill silver, pen silver)|
item|shape|Shape8|5,452,690,130|rectangle|
item|shape|Shape1|6,5,690,25|rectangle (fill light grey E4E4E4)|
item|label|Label1|150,9,305,18|Smlouva o pronájmu zboží číslo|16 px, bold
item|dbtext|DBText1|460,9,135,17|DSSmlouvy.Cislo_smlouvy|16 px, bold
item|shape|Shape2|5,35,340,182|rounded rectangle|
item|shape|Shape3|354,35,340,182|rounded rectangle|
item|shape|Shape4|5,227,690,25|rectangle|
item|label|Label2|10,232,175,15|Počátek a konec pronájmu:|
item|dbtext|DBText2|190,232,125,17|DSSmlouvy.Pocatek|right, bold
item|label|Label3|320,232,7,15|-|
item|dbtext|DBText3|335,232,125,17|DSSmlouvy.Konec|bold
item|label|Label4|470,232,154,15|Celková doba pronájmu:|
item|dbtext|DBText4|630,232,55,17|DSSmlouvy.Doba_pron|bold
item|dbtext|DBText5|525,70,165,17|DSZakaznici.Prijmeni|bold
item|label|Label5|20,40,314,16|dodavatel:|centre, bold, underline
item|label|Label6|365,40,314,16|odběratel:|centre, bold, underline
item|dbtext|DBText6|10,60,330,17|DSSystem.Nazev|centre, bold
item|dbtext|DBText8|100,75,240,17|DSSystem.Ulice_CP|
item|dbtext|DBText10|45,90,50,15|DSSystem.PSC|right
item|dbtext|DBText9|100,90,240,15|DSSystem.Obec|
item|label|Label7|20,105,21,15|IČ:|
item|dbtext|DBText11|45,105,80,15|DSSystem.IC|
item|label|Label8|130,105,28,15|DIČ:|
item|dbtext|DBText12|160,105,100,15|DSSystem.DIC|
item|label|Label10|12,120,28,15|tel:|
item|dbtext|DBText13|45,121,70,15|DSSystem.Telefon|
item|dbtext|DBText14|160,120,75,15|DSSystem.Fax|
item|label|Label11|130,120,28,15|fax:|
item|dbtext|DBText15|270,120,70,15|DSSystem.Mobil|
item|label|Label12|240,120,28,15|GSM:|
item|shape|Shape5|9,140,330,1|rectangle|
item|dbtext|DBText7|355,70,165,17|DSZakaznici.Jmeno|right, bold
item|dbtext|DBText18|450,100,240,17|DSZakaznici.Ulice_CP|
item|dbtext|DBText19|395,120,50,15|DSZakaznici.PSC|right
item|dbtext|DBText20|450,120,240,15|DSZakaznici.Obec|
item|dbtext|DBText21|448,141,70,15|DSZakaznici.Telefon|
item|label|Label19|410,140,35,15|tel.:|
item|label|Label20|525,140,28,15|GSM:|
item|dbtext|DBText22|556,140,95,15|DSZakaznici.Mobil|
item|label|Label21|395,160,49,15|e-mail:|
item|dbtext|DBText23|450,160,240,15|DSZakaznici.Email|
item|shape|Shape6|5,257,690,150|rectangle|
item|label|Label22|10,262,680,16|zapůjčené zboží:|centre, bold, underline
item|label|Label23|10,282,203,15|Kód:      Ev. číslo:   Popis:|
item|dbtext|DBText24|10,297,50,15|DSSmlouvy.Kod|centre, bold
item|dbtext|DBText25|80,297,70,15|DSSmlouvy.Ev_cislo|centre, bold
item|dbtext|DBText26|172,297,520,15|DSSmlouvy.Popis|bold
item|label|Label24|10,317,637,15|Sazba/den:        Sazba/víkend:         Sazba od 3. dne:        Sazba od 5. dne:     Kauce:|
item|dbtext|DBText27|11,332,100,15|DSSmlouvy.Sazba_den|centre, bold
item|dbtext|DBText28|135,332,100,15|DSSmlouvy.Sazba_vikend|centre, bold
item|dbtext|DBText29|290,332,110,15|DSSmlouvy.Sazba_3D|centre, bold
item|dbtext|DBText30|455,332,115,15|DSSmlouvy.Sazba_5D|centre, bold
item|dbtext|DBText31|590,332,100,15|DSSmlouvy.Kauce|right, bold
item|label|Label25|10,352,665,15|Popis doplňku:                                                                   Sazba/doplněk:|
item|dbtext|DBText32|11,367,555,15|DSSmlouvy.Doplnek|bold
item|dbtext|DBText33|570,367,120,15|DSSmlouvy.Sazba_doplnek|right, bold
item|shape|Shape7|5,412,690,35|rectangle|
item|label|Label17|10,422,420,18|Při uzavření smlouvy byla zaplacena kauce:|16 px, bold
item|label|Label18|10,387,680,16|UVEDENÉ CENY JSOU SMLUVNÍ A BEZ DPH!|centre, bold
item|label|Label26|10,477,675,51|Nájemce výslovne prohlašuje a svým podpisem potvrzuje, že se seznámil s provozním rádem této provozovny, souhlasí s ním, zavazuje se jej dodržovat a je si vedom právních dusledku porušení této povinnosti.|bold, word wrap
item|dbtext|DBText16|440,422,250,15|DSSmlouvy.Kauce|right, 16 px, bold
item|label|Label27|11,456,680,17|PROHLÁŠENÍ:|centre, 15 px, bold
item|shape|Shape9|5,531,688,1|rectangle|
item|label|Label28|10,537,115,17|Další ujednání:|bold
item|label|Label29|124,537,562,34|platnost této smlouvy je ukončena navrácením zboží a zaplacením poplatku za jeho pronájem.|bold, word wrap
item|shape|Shape10|5,587,690,170|rectangle|
item|label|Label30|10,595,297,17|Smlouva byla uzavřena v Brně dne:|centre, 15 px, bold
item|shape|Shape11|5,764,690,260|rectangle|
item|label|Label31|43,730,238,15|Razítko a podpis zástupce půjčovny|
item|label|Label32|440,730,175,15|Podpis (razítko) příjemce|
item|label|Label33|20,715,294,15|..........................................|
item|label|Label34|380,715,294,15|..........................................|
item|label|Label35|10,770,680,17|Zápis o navrácení pronajatého zboží a kauce odběrateli:|centre, 15 px, bold, underline
item|label|Label36|15,803,234,17|Datum: ...................|centre, 15 px, bold
item|label|Label37|43,905,238,15|Razítko a podpis zástupce půjčovny|
item|label|Label38|440,905,175,15|Podpis (razítko) příjemce|
item|label|Label39|20,890,294,15|..........................................|
item|label|Label40|380,890,294,15|..........................................|
item|shape|Shape12|5,930,688,1|rectangle|
item|label|Label41|10,935,63,15|Poznámka:|
item|label|Label42|183,1025,512,12|@PRINTEDBY|right, 9 px
item|dbtext|DBText17|310,595,375,15|DSSmlouvy.Pocatek|15 px, bold
item|label|Label13|15,145,320,15|OD:|
item|label|Label14|15,163,320,15|Po - Čt 7:30 - 12:00, 13:00 - 17:00|
item|label|Label15|15,178,320,15|Pá      7:30 - 12:00, 13:00 - 18:00|
item|label|Label16|15,194,320,15|So      8:00 - 12:00|
item|dbtext|DBText268|240,105,63,16|DSSystem.Platce_DPH|bold
sheet|Sest_FakturaOsoba
band|PruhReportu1|rbZahlaviStranky|1047|
item|shape|Shape15|358,40,340,182|rounded rectangle (fill silver, pen silver)|
item|shape|Shape16|10,40,340,182|rounded rectangle (fill silver, pen silver)|
item|shape|Shape18|6,5,690,25|rectangle (fill light grey E4E4E4)|
item|label|Label43|80,9,376,18|Daňový doklad za pronájem zboží číslo|16 px, bold
item|dbtext|DBText34|460,9,135,17|DSSmlouvy.Cislo_faktury|16 px, bold
item|shape|Shape19|5,35,340,182|rounded rectangle|
item|shape|Shape20|354,35,340,182|rounded rectangle|
item|shape|Shape21|5,305,690,25|rectangle|
item|label|Label44|10,310,175,15|Počátek a konec pronájmu:|
item|dbtext|DBText35|185,310,140,17|DSSmlouvy.Pocatek|right, bold
item|label|Label45|332,310,7,15|-|
item|dbtext|DBText36|345,310,140,17|DSSmlouvy.Konec|bold
item|label|Label46|490,310,112,15|Fakturováno dní:|
item|dbtext|DBText37|606,310,80,17|DSSmlouvy.Doba_pron|centre, bold
item|dbtext|DBText38|525,70,165,17|DSZakaznici.Prijmeni|bold
item|label|Label47|20,40,314,16|dodavatel:|centre, bold, underline
item|label|Label48|365,40,314,16|odběratel:|centre, bold, underline
item|dbtext|DBText39|10,60,330,17|DSSystem.Nazev|centre, bold
item|dbtext|DBText40|100,75,240,17|DSSystem.Ulice_CP|
item|dbtext|DBText41|45,90,50,15|DSSystem.PSC|right
item|dbtext|DBText42|100,90,240,15|DSSystem.Obec|
item|label|Label49|20,105,21,15|IČ:|
item|dbtext|DBText43|45,105,80,15|DSSystem.IC|
item|label|Label50|130,105,28,15|DIČ:|
item|dbtext|DBText44|160,105,100,15|DSSystem.DIC|
item|label|Label52|12,120,28,15|tel:|
item|dbtext|DBText45|45,121,70,15|DSSystem.Telefon|
item|dbtext|DBText46|160,120,75,15|DSSystem.Fax|
item|label|Label53|130,120,28,15|fax:|
item|dbtext|DBText47|270,120,70,15|DSSystem.Mobil|
item|label|Label54|240,120,28,15|GSM:|
item|shape|Shape22|9,140,330,1|rectangle|
item|dbtext|DBText48|355,70,165,17|DSZakaznici.Jmeno|right, bold
item|dbtext|DBText49|450,100,240,17|DSZakaznici.Ulice_CP|
item|dbtext|DBText50|395,120,50,15|DSZakaznici.PSC|right
item|dbtext|DBText51|450,120,240,15|DSZakaznici.Obec|
item|dbtext|DBText52|448,141,70,15|DSZakaznici.Telefon|
item|label|Label59|410,140,35,15|tel.:|
item|label|Label60|525,140,28,15|GSM:|
item|dbtext|DBText53|556,140,95,15|DSZakaznici.Mobil|
item|label|Label61|395,160,49,15|e-mail:|
item|dbtext|DBText54|450,160,240,15|DSZakaznici.Email|
item|shape|Shape23|5,338,690,155|rectangle|
item|label|Label62|10,343,680,16|zapůjčené zboží:|centre, bold, underline
item|label|Label63|10,363,203,15|Kód:      Ev. číslo:   Popis:|
item|dbtext|DBText55|10,378,50,15|DSSmlouvy.Kod|centre, bold
item|dbtext|DBText56|80,378,70,15|DSSmlouvy.Ev_cislo|centre, bold
item|dbtext|DBText57|172,378,520,15|DSSmlouvy.Popis|bold
item|label|Label79|403,890,238,15|Razítko a podpis zástupce půjčovny|
item|label|Label81|380,875,294,15|..........................................|
item|label|Label84|183,1025,512,12|@PRINTEDBY|right, 9 px
item|shape|Shape17|5,232,690,65|rectangle|
item|label|Label66|10,235,243,17|Dodací a platební podmínky:|centre, 15 px, bold
item|label|Label68|360,255,234,17|Datum zdanitelného plnění:|centre, 15 px, bold
item|dbtext|DBText65|595,235,90,17|DSSmlouvy.Datum_vyst|bold
item|label|Label69|360,235,144,17|Datum vystavení:|centre, 15 px, bold
item|label|Label70|360,275,153,17|Datum splatnosti:|centre, 15 px, bold
item|dbtext|DBText66|595,255,90,17|DSSmlouvy.Datum_vyst|bold
item|dbtext|DBText100|595,275,90,17|DSSmlouvy.Datum_vyst|bold
item|shape|Shape24|5,500,690,50|rectangle|
item|label|Label64|10,505,297,17|Celková částka za pronájem zboží:|centre, 15 px
item|label|Label67|10,525,153,17|Sleva / přirážka:|centre, 15 px
item|dbtext|DBText58|480,505,200,15|DSSmlouvy.Castka|right, 15 px, bold
item|dbtext|DBText59|480,525,200,15|DSSmlouvy.Sleva|right, 15 px, bold
item|shape|Shape25|5,556,690,110|rectangle (pen width 2)|
item|label|Label71|10,565,150,18|Základ DPH XX%:|16 px
item|label|Label72|10,580,40,18|DPH:|centre, 16 px
item|shape|Shape26|6,610,689,2|rectangle|
item|label|Label73|10,640,470,18|Celková částa za pronájem zboží placená hotově:|centre, 16 px, bold
item|shape|Shape27|5,985,690,35|rectangle|
item|dbtext|DBText60|10,994,680,15|DSSystem.Firma_ved|centre, 15 px, bold
item|dbtext|DBText61|480,565,200,15|DSSmlouvy.Kon_castka|right, 15 px, bold
item|dbtext|DBText62|480,585,200,15|DSSmlouvy.Kon_DPH|right, 15 px, bold
item|dbtext|DBText64|480,640,200,15|DSSmlouvy.Kon_Castka_VC_DPH|right, 16 px, bold
item|dbtext|DBText101|480,615,200,15|DSSmlouvy.Zaokrouhleni|right, 15 px, bold
item|label|Label74|10,615,130,18|Zaokrouhlení:|centre, 16 px
item|shape|Shape41|5,955,690,25|rectangle|
item|label|Label113|11,960,680,17|Při převzetí zboží byla navrácena kauce.|centre, 15 px
item|label|Label174|10,395,560,15|Sazba/den:        Sazba/víkend:         Sazba od 3. dne:        Sazba od 5. dne:|
item|dbtext|DBText71|11,410,100,15|DSSmlouvy.Sazba_den|centre, bold
item|dbtext|DBText81|135,410,100,15|DSSmlouvy.Sazba_vikend|centre, bold
item|dbtext|DBText138|290,410,110,15|DSSmlouvy.Sazba_3D|centre, bold
item|dbtext|DBText148|455,410,115,15|DSSmlouvy.Sazba_5D|centre, bold
item|dbtext|DBText154|570,445,120,15|DSSmlouvy.Sazba_doplnek|right, bold
item|label|Label65|10,430,665,15|Popis doplňku:                                                                   Sazba/doplněk:|
item|dbtext|DBText63|10,445,555,15|DSSmlouvy.Doplnek|bold
item|label|Label177|10,475,680,16|UVEDENÉ CENY JSOU SMLUVNÍ A BEZ DPH!|centre, bold
item|label|Label184|5,675,81,17|Poznámka:|centre, 15 px
item|dbtext|DBText173|90,675,605,95|DSSmlouvy.Poznamka_fakt|15 px, word wrap
item|label|Label55|15,145,320,15|OD:|
item|label|Label56|15,163,320,15|Po - Čt 7:30 - 12:00, 13:00 - 17:00|
item|label|Label57|15,178,320,15|Pá      7:30 - 12:00, 13:00 - 18:00|
item|label|Label58|15,194,320,15|So      8:00 - 12:00|
item|dbtext|DBText265|240,105,63,16|DSSystem.Platce_DPH|bold
sheet|Sest_FakturaFirma
base|Sest_FakturaOsoba|PruhReportu2
remove|DBText38
remove|DBText48
remove|DBText49
remove|DBText50
remove|DBText51
remove|DBText52
remove|DBText53
remove|DBText54
remove|Label59
remove|Label60
remove|Label61
item|dbtext|DBText82|450,119,240,17|DSFirmy.Ulice_CP|
item|dbtext|DBText83|395,140,50,15|DSFirmy.PSC|right
item|dbtext|DBText84|450,140,240,15|DSFirmy.Obec|
item|dbtext|DBText85|448,161,70,15|DSFirmy.Telefon|
item|dbtext|DBText86|556,160,95,15|DSFirmy.Mobil|
item|dbtext|DBText87|450,180,240,15|DSFirmy.Email|
item|label|Label59|410,160,35,15|tel.:|
item|label|Label60|525,160,28,15|GSM:|
item|label|Label61|395,180,49,15|e-mail:|
item|dbtext|DBText104|360,61,329,17|DSFirmy.Nazev|centre, bold
item|dbtext|DBText105|556,100,95,15|DSFirmy.DIC|
item|label|Label115|525,100,28,15|DIČ:|
item|label|Label116|425,100,21,15|IČ:|
item|dbtext|DBText106|448,100,75,15|DSFirmy.IC|
sheet|Sest_FakturaOsoba_Prev
base|Sest_FakturaOsoba|PruhReportu24
remove|DBText100
remove|Label73
remove|Label70
item|label|Label228|10,640,410,18|Celková částa za pronájem zboží k úhradě:|centre, 16 px, bold
item|shape|Shape89|340,272,355,25|rectangle (fill silver)|
item|label|Label70|360,275,153,17|Datum splatnosti:|centre, 15 px, bold, background silver
item|dbtext|DBText201|590,276,100,17|DSSmlouvy.Splatna_dne|13 px, bold, background silver
item|label|Label276|10,255,42,15|Banka:|
item|label|Label277|10,275,35,15|Účet:|
item|dbtext|DBText260|55,255,265,17|DSSystem.Banka|13 px, bold, background white
item|dbtext|DBText261|55,275,265,17|DSSystem.Ucet|13 px, bold, background white
sheet|Sest_FakturaFirma_Prev
base|Sest_FakturaOsoba|PruhReportu25
remove|DBText38
remove|DBText48
remove|DBText49
remove|DBText50
remove|DBText51
remove|DBText52
remove|DBText53
remove|DBText54
remove|DBText100
remove|Label73
remove|Label55
remove|Label70
remove|Label59
remove|Label60
remove|Label61
item|shape|Shape90|340,272,355,25|rectangle (fill silver)|
item|label|Label70|360,275,153,17|Datum splatnosti:|centre, 15 px, bold, background silver
item|dbtext|DBText230|450,119,240,17|DSFirmy.Ulice_CP|
item|dbtext|DBText231|395,140,50,15|DSFirmy.PSC|right
item|dbtext|DBText232|450,140,240,15|DSFirmy.Obec|
item|dbtext|DBText233|448,161,70,15|DSFirmy.Telefon|
item|dbtext|DBText234|556,160,95,15|DSFirmy.Mobil|
item|dbtext|DBText235|450,180,240,15|DSFirmy.Email|
item|label|Label59|410,160,35,15|tel.:|
item|label|Label60|525,160,28,15|GSM:|
item|label|Label61|395,180,49,15|e-mail:|
item|label|Label267|10,644,410,18|Celková částa za pronájem zboží k úhradě:|centre, 16 px, bold
item|dbtext|DBText249|360,61,329,17|DSFirmy.Nazev|centre, bold
item|dbtext|DBText250|556,100,95,15|DSFirmy.DIC|
item|label|Label270|525,100,28,15|DIČ:|
item|label|Label271|425,100,21,15|IČ:|
item|dbtext|DBText251|448,100,75,15|DSFirmy.IC|
item|dbtext|DBText241|590,276,100,17|DSSmlouvy.Splatna_dne|13 px, bold, background silver
item|label|Label278|10,255,42,15|Banka:|
item|dbtext|DBText262|55,255,265,17|DSSystem.Banka|13 px, bold, background white
item|label|Label279|10,275,35,15|Účet:|
item|dbtext|DBText263|55,275,265,17|DSSystem.Ucet|13 px, bold, background white
item|label|Label247|15,145,320,15|OD...|
sheet|Sest_SeznamZB
band|S4_ZapatiSTR|rbZapatiStranky|20|
item|label|Label125|183,2,512,12|@PRINTEDBY|right, 9 px
band|S4_ZahlaviDat|rbZahlaviZapati|27|
item|shape|Shape45|5,1,690,21|rectangle (fill light grey E4E4E4)|
item|label|Label117|8,4,70,15|Ev. číslo:|
item|label|Label118|85,4,84,15|Popis zboží:|
item|label|Label119|490,4,91,15|Poloha zboží:|
item|label|Label120|595,4,91,15|Zapůjčeno do:|
band|S4_Detaily|rbDetaily|45|
item|shape|Shape44|5,19,690,25|rectangle (fill light grey E4E4E4)|
item|dbtext|DBText111|6,23,685,17|DSKody.Popis|centre, bold
item|dbtext|DBText112|548,23,144,17|DSKody.Kod|right, bold
item|sysdata|SystemovaData1|8,1,690,17|sdDatum|Seznam zboží podle kódu ke dni: |centre, 13 px, bold, underline
band|PruhReportu3|rbSubDetaily|22|source DSSklad; header band S4_ZahlaviDat
item|dbtext|DBText107|8,2,65,17|DSSklad.Ev_cislo|right
item|dbtext|DBText108|85,1,400,17|DSSklad.Popis|
item|dbtext|DBText109|490,1,100,17|DSSklad.Poloha|
item|dbtext|DBText110|595,2,95,17|DSSklad.Pujceno_do|
sheet|Sest_SeznamZB1
band|PruhReportu5|rbZapatiStranky|19|
item|label|Label126|183,2,512,12|@PRINTEDBY|right, 9 px
band|S5_ZahlDet|rbZahlaviStranky|46|
item|shape|Shape47|5,24,690,20|rectangle (fill light grey E4E4E4)|
item|label|Label121|10,26,112,15|Kód:   Ev.číslo:|
item|label|Label122|130,26,84,15|Popis zboží:|
item|label|Label123|507,26,49,15|Poloha:|
item|label|Label124|595,26,91,15|Zapůjčeno do:|
item|sysdata|SystemovaData2|10,1,680,20|sdDatum|Seznam zboží ke dni: |centre, 13 px, bold, underline
band|S5_Detail|rbDetaily|19|
item|dbtext|DBText113|10,0,45,17|DSSklad.Kod|right
item|dbtext|DBText114|130,0,375,17|DSSklad.Popis|
item|dbtext|DBText115|507,0,85,17|DSSklad.Poloha|
item|dbtext|DBText116|595,0,95,17|DSSklad.Pujceno_do|
item|dbtext|DBText117|58,0,65,17|DSSklad.Ev_cislo|right
sheet|Sest_kategorieZb
band|S6_Zapati|rbZapatiStranky|40|
item|label|Label127|183,25,512,12|@PRINTEDBY|right, 9 px
band|S6_ZahlaviStr|rbZahlaviStranky|46|
item|shape|Shape43|5,24,690,20|rectangle (fill light grey E4E4E4)|
item|label|Label128|10,26,680,15| Kód:   Popis:                                    Kód:   Popis:|
item|sysdata|SystemovaData3|10,1,680,20|sdDatum|Kategorie zboží ke dni: |centre, 13 px, bold, underline
band|S6_Detail|rbDetaily|19|
item|dbtext|DBText118|10,0,45,17|DSKody.Kod|right
item|dbtext|DBText119|60,0,260,17|DSKody.Popis|
sheet|Sest_Obory
band|PruhReportu4|rbZapatiStranky|40|
item|label|Label129|180,25,512,12|@PRINTEDBY|right, 9 px
band|PruhReportu6|rbZahlaviStranky|46|
item|shape|Shape46|5,24,690,20|rectangle (fill light grey E4E4E4)|
item|label|Label130|10,26,680,15|Popis:                                            Popis:|
item|sysdata|SystemovaData4|10,1,680,20|sdDatum|Seznam definovaných oborů ke dni: |centre, 13 px, bold, underline
band|PruhReportu7|rbDetaily|19|
item|dbtext|DBText121|10,0,330,17|DSObory.Popis|
sheet|Sest_Zakaznici
band|PruhReportu8|rbZapatiStranky|20|
item|label|Label131|182,4,512,12|@PRINTEDBY|right, 9 px
band|PruhReportu10|rbDetaily|40|frame Spodni True; frame Levy True; frame Pravy True
item|dbtext|DBText120|8,0,470,17|DSZakaznici.CeleJmeno|
item|dbtext|DBText122|8,18,470,17|DSZakaznici.CelaAdresa|bold
item|dbtext|DBText123|485,1,105,17|DSZakaznici.Telefon|
item|dbtext|DBText124|595,1,100,17|DSZakaznici.Rodne_c|
item|dbtext|DBText127|485,19,105,17|DSZakaznici.Mobil|bold
item|dbtext|DBText128|595,19,100,17|DSZakaznici.Cislo_OP|bold
band|PruhReportu9|rbZahlaviStranky|58|
item|shape|Shape48|0,23,699,34|rectangle (fill light grey E4E4E4)|
item|label|Label132|8,25,119,15|Jméno a příjmení:|
item|label|Label133|8,40,49,16|Adresa:|bold
item|label|Label134|485,25,56,15|Telefon:|
item|label|Label135|485,40,42,16|Mobil:|bold
item|label|Label136|590,40,63,16|Číslo OP:|bold
item|label|Label137|590,25,84,15|Rodné číslo:|
item|sysdata|SystemovaData5|10,6,680,18|sdDatum|Seznam zákazníků ke dni:|centre, 16 px, bold
sheet|Sest_SeznamFirem
band|PruhReportu11|rbZapatiStranky|20|
item|label|Label138|182,4,512,12|@PRINTEDBY|right, 9 px
band|PruhReportu12|rbDetaily|39|frame Spodni True; frame Levy True; frame Pravy True
item|dbtext|DBText125|8,0,470,17|DSFirmy.Nazev|
item|dbtext|DBText126|8,18,470,17|DSFirmy.CelaAdresa|bold
item|dbtext|DBText129|486,1,105,17|DSFirmy.Telefon|
item|dbtext|DBText130|596,1,100,17|DSFirmy.IC|
item|dbtext|DBText131|486,19,105,17|DSFirmy.Fax|bold
item|dbtext|DBText132|596,19,100,17|DSFirmy.DIC|bold
band|PruhReportu13|rbZahlaviStranky|58|
item|shape|Shape49|0,23,700,34|rectangle (fill light grey E4E4E4)|
item|label|Label139|8,25,84,15|Název firmy:|
item|label|Label140|8,40,49,16|Adresa:|bold
item|label|Label141|485,25,56,15|Telefon:|
item|label|Label142|485,40,28,16|Fax:|bold
item|label|Label143|590,40,28,16|DIČ:|bold
item|label|Label144|590,25,21,15|IČ:|
item|sysdata|SystemovaData6|10,6,680,18|sdDatum|Seznam firem ke dni:|centre, 16 px, bold
sheet|Sest_SeznamTransakci
band|PruhReportu14|rbZapatiStranky|20|
item|label|Label145|181,4,512,12|@PRINTEDBY|right, 9 px
band|PruhReportu15|rbDetaily|34|OnGenerate = PruhReportu15Generate
item|dbtext|DBText133|5,0,140,15|DSKasa.Datum_cas|
item|dbtext|DBText135|150,0,125,15|DSKasa.Typ_transakce|
item|dbtext|DBText136|281,0,115,15|DSKasa.Smlouva|
item|dbtext|DBText134|400,0,175,15|DSKasa.Uzivatel|
item|dbtext|DBText137|580,0,110,15|DSKasa.Suma_vc|right
item|dbtext|DBText153|400,16,290,15|DSKasa.Poznamka|background light grey
band|PruhReportu16|rbZahlaviStranky|50|
item|shape|Shape50|1,24,698,20|rectangle (fill light grey E4E4E4)|
item|label|Label146|5,25,84,15|Datum a čas:|
item|label|Label148|150,25,70,15|Transakce:|
item|label|Label151|280,25,56,15|Smlouva:|
item|label|Label147|400,25,147,15|Zaúčtoval / poznámka:|
item|label|Label149|580,26,49,15|Částka:|
item|sysdata|SystemovaData7|6,4,690,17|sdDatum|Přehled pokladních transakcí ke dni: |centre, 16 px, bold
band|PruhReportu20|rbSouhrn|180|fill orange 0080FF; frame Pero.Color yellow; frame Pero.Width 2; OnGenerate = PruhReportu20Generate
item|shape|Shape54|3,20,684,160|rectangle|
item|label|SPOCELKEM|430,155,250,18|SPOCELKEM|right, 16 px, bold, background light grey
item|label|Label162|16,156,370,18|Výsledek součtu pokladních transakcí:|16 px, bold
item|label|SPOKAUCEP|430,25,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|SPOKAUCEV|430,45,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|SPOTRZBY|430,65,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|SPOPRODEJE|430,85,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|SPOVKLADY|430,105,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|SPOVYBERY|430,125,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|Label167|16,26,207,17|Součet přijatých kaucí:|15 px, bold, background white, opaque
item|label|Label168|16,46,198,17|Součet vydaných kaucí:|15 px, bold, background white, opaque
item|label|Label169|16,66,117,17|Součet tržeb:|15 px, bold, background white, opaque
item|label|Label170|16,86,135,17|Součet prodejů:|15 px, bold, background white, opaque
item|label|Label171|16,106,126,17|Součet vkladů:|15 px, bold, background white, opaque
item|label|Label172|16,126,126,17|Součet výběrů:|15 px, bold, background white, opaque
item|shape|Shape53|7,147,677,2|rectangle|
sheet|Sest_SeznamUzaverek
band|PruhReportu17|rbZapatiStranky|20|
item|label|Label152|200,3,512,12|@PRINTEDBY|right, 9 px
band|PruhReportu18|rbDetaily|35|frame Spodni True
item|dbtext|DBText139|5,1,110,30|DSUzaverky.Datum_cas|centre, 11 px, bold, word wrap
item|dbtext|DBText140|115,0,80,12|DSUzaverky.Poc_stav|right, 11 px, bold, background light grey
item|dbtext|DBText141|200,0,80,12|DSUzaverky.Kauce_pr|right, 11 px, bold, background light grey
item|dbtext|DBText142|285,0,70,15|DSUzaverky.Smluv|right, 11 px, bold, background light grey
item|dbtext|DBText143|200,15,80,15|DSUzaverky.Kauce_vr|right, 11 px
item|dbtext|DBText144|360,15,80,15|DSUzaverky.Trzby|right, 11 px, background white
item|dbtext|DBText145|360,0,80,15|DSUzaverky.Faktur|right, 11 px, bold, background light grey
item|dbtext|DBText146|445,0,80,15|DSUzaverky.Vklady|right, 11 px, bold, background light grey
item|dbtext|DBText147|445,15,80,15|DSUzaverky.Vybery|right, 11 px
item|dbtext|DBText149|530,15,80,15|DSUzaverky.Prodeju|right, 11 px, background white
item|dbtext|DBText150|530,0,80,15|DSUzaverky.Prodeje|right, 11 px, bold, background light grey
item|dbtext|DBText151|115,15,80,15|DSUzaverky.Transakci|right, 11 px
item|dbtext|DBText152|614,7,100,20|DSUzaverky.Vysledek|right, bold, background light grey
band|PruhReportu19|rbZahlaviStranky|100|
item|shape|Shape51|0,24,715,71|rectangle (fill light grey E4E4E4)|
item|shape|Shape52|1,59,713,34|rectangle (pen clWhite)|
item|label|Label153|5,25,84,15|Datum a čas:|
item|label|Label154|115,25,70,32|Počáteční stav:|bold, word wrap
item|label|Label155|200,25,56,32|Přijaté kauce:|bold, word wrap
item|label|Label156|285,25,42,32|Počet smluv:|bold, word wrap
item|label|Label157|200,60,49,30|Vrácené kauce:|word wrap
item|label|Label158|360,60,42,15|Tržby:|
item|label|Label159|360,25,28,32|Fak tur:|bold, word wrap
item|label|Label160|445,25,49,16|Vklady:|bold
item|label|Label161|445,60,49,15|Výběry:|
item|label|Label163|530,25,56,16|Prodeje:|bold
item|label|Label164|530,60,35,30|Prode jů:|word wrap
item|label|Label165|115,60,42,30|Transa kcí:|word wrap
item|label|Label166|615,25,63,16|Výsledek:|bold
sheet|Sest_StavKasy
band|PruhReportu21|rbZapatiStranky|20|
item|label|Label150|181,4,512,12|@PRINTEDBY|right, 9 px
band|PruhReportu23|rbZahlaviStranky|403|
item|shape|Shape56|5,27,684,186|rectangle|
item|label|Sest_StavKasy_Souhrn|429,188,250,18|SPOCELKEM|right, 16 px, bold, background light grey
item|label|Label179|15,189,370,18|Výsledek součtu pokladních transakcí:|16 px, bold
item|label|Sest_StavKasy_PrKauce|429,115,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|Sest_StavKasy_VydKauce|429,135,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|Sest_StavKasy_Trzby|429,70,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|Sest_StavKasy_Prodeje|429,90,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|Sest_StavKasy_Vklady|429,30,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|Sest_StavKasy_Vybery|429,50,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|Label186|15,116,207,17|Součet přijatých kaucí:|15 px, bold, background white, opaque
item|label|Label187|15,136,198,17|Součet vydaných kaucí:|15 px, bold, background white, opaque
item|label|Label188|15,71,117,17|Součet tržeb:|15 px, bold, background white, opaque
item|label|Label189|15,91,135,17|Součet prodejů:|15 px, bold, background white, opaque
item|label|Label190|15,31,126,17|Součet vkladů:|15 px, bold, background white, opaque
item|label|Label191|15,51,126,17|Součet výběrů:|15 px, bold, background white, opaque
item|shape|Shape57|9,182,677,2|rectangle|
item|label|Sest_StavKasy_OdDo|5,5,685,18|Výsledek součtu pokladních transakcí:|centre, 16 px, bold
item|label|Label173|15,161,170,18|Mezisoučet kaucí:|16 px, bold, background white, opaque
item|label|Sest_StavKasy_MezisKauci|429,160,250,18|SouhrnSestPokladniTr|right, 16 px, bold, background light grey
item|shape|Shape55|9,111,677,1|rectangle|
item|shape|Shape58|10,156,677,1|rectangle|
sheet|Sest_SeznamSmluv
band|Nadpis_SeznamSmluv|rbZahlaviStranky|90|frame Spodni True; frame Pero.Width 2
item|label|Label180|5,29,672,15|Smlouva:       Zákazník:                                                 Uzavřena:        Kauce:|
item|label|Label181|5,45,672,15|Faktura:       Firma:                                                    Ukončena:        Tržba:|
item|label|Label182|5,61,570,15|Kód:   Ev. č.: Popis zboží:|background light grey
item|label|Label183|5,5,692,23|Seznam smluv a faktur:|centre, 20 px, bold
band|PruhReportu22|rbZapatiStranky|20|
item|label|Label178|181,4,512,12|@PRINTEDBY|right, 9 px
band|Detaily_SeznamSmluv|rbDetaily|57|frame Spodni True; OnGenerate = Detaily_SeznamSmluvGenerate
item|dbtext|DBText158|5,4,100,15|DSSmlouvy.Cislo_smlouvy|
item|dbtext|DBText161|5,21,100,15|DSSmlouvy.Cislo_faktury|
item|dbtext|DBText162|110,4,350,15|DSSmlouvy.Cele_jmeno|
item|dbtext|DBText163|110,21,350,15|DSSmlouvy.Nazev_firmy|
item|dbtext|DBText164|580,21,110,15|DSSmlouvy.Kon_Castka_VC_DPH|right
item|dbtext|DBText165|580,4,110,15|DSSmlouvy.Kauce|right
item|dbtext|DBText169|465,4,110,15|DSSmlouvy.Pocatek|right
item|dbtext|DBText170|465,21,110,15|DSSmlouvy.Konec|right
item|dbtext|DBText168|110,39,465,15|DSSmlouvy.Popis|background light grey
item|dbtext|DBText167|58,39,50,15|DSSmlouvy.Ev_cislo|right, background light grey
item|dbtext|DBText166|5,39,50,15|DSSmlouvy.Kod|background light grey
band|PruhReportu26|rbSouhrn|122|fill orange 0080FF; frame Pero.Color yellow; frame Pero.Width 2; OnGenerate = PruhReportu26Generate
item|shape|Shape60|3,20,684,100|rectangle|
item|label|SSMLSOUCET|430,95,250,18|SPOCELKEM|right, 16 px, bold, background light grey
item|label|Label192|16,96,310,18|Výsledek součtu smluv a faktur:|16 px, bold
item|label|SSMLPRKAUCE|430,25,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|SSMLVRKAUCE|430,45,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|SSMLTRZBY|430,65,250,18|SouhrnSestPokladniTr|right, 15 px, bold, background light grey
item|label|Label199|16,26,207,17|Součet přijatých kaucí:|15 px, bold, background white, opaque
item|label|Label200|16,46,198,17|Součet vydaných kaucí:|15 px, bold, background white, opaque
item|label|Label201|16,66,117,17|Součet tržeb:|15 px, bold, background white, opaque
item|shape|Shape61|7,90,677,2|rectangle|
)LAYOUT";

} // namespace vrn
