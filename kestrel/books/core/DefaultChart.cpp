/*
 * Supplies what new books can start from: a chart of posts and three colour labels. The chart is
 * one text constant, which ParseChart cuts into posts and sorts by ID. DefaultPostList does that
 * once, at its first call, and keeps the result as a shared list that callers can only read.
 * DefaultPosts copies that list into a Posts of separately owned objects, so a caller can change
 * its chart without touching the shared one. The labels are independent of the chart and are built
 * anew at each call.
 */
#include "kestrel/books/core/DefaultChart.h"

#include <algorithm>
#include <string_view>

namespace kestrel {
namespace {

// One post a line: the ID, a tab and the title.
constexpr std::string_view kChart =
    R"(0	Niet in de balance opgenomen rechten en verplichtingen
00	Zakelijke zekerheden
000	Schuldeisers van de onderneming, houders van zakelijke zekerheden
001	Zakelijke zekerheden gesteld voor rekening van derden
01	Persoonlijke zekerheden
010	Debiteuren wegens verplichtingen
011	Crediteuren wegens verplichtingen
0110	Crediteuren wegens verplichtingen - handelseffecten in omloop
0111	Crediteuren wegens verplichtingen - andere
012	Debiteuren wegens zekerheden door derden gesteld
013	Crediteuren wegens zekerheden door derden gesteld
02	Goederen en waarden van derden gehouden door de onderneming
020	Gehouden goederen van derden
021	Deponenten van gehouden goederen
022	Goederen in consignatie
023	Consignanten
03	Door derden gestelde zekerheden
030	Gestelde zekerheden
031	Gestelde waarborgen
032	Ontvangen zekerheden
033	Ontvangen waarborgen
04	Goederen en waarden gehouden voor rekening of op risico van de onderneming
040	Goederen en waarden van de onderneming bij derden
041	Derden houders van goederen en waarden van de onderneming
05	Verplichtingen tot aankoop en verkoop van vaste activa
050	Verplichtingen tot aankoop
051	Crediteuren wegens verplichtingen tot aankoop
052	Debiteuren wegens verplichtingen tot verkoop
053	Verplichtingen tot verkoop
06	Termijnovereenkomsten
060	Gekochte goederen (te ontvangen)
061	Verkochte goederen (te leveren)
062	Gekochte deviezen (te ontvangen)
063	Verkochte deviezen (te leveren)
064	Crediteuren wegens gekochte goederen
065	Debiteuren wegens verkochte goederen
066	Crediteuren wegens gekochte deviezen
067	Debiteuren wegens verkochte deviezen
07	Goederen en waarden van derden in bewaring
070	Gebruiksrechten op lange termijn
0700	Gebruiksrechten op terreinen en gebouwen
0701	Gebruiksrechten op installaties, machines en uitrusting
0702	Gebruiksrechten op meubilair en rollend materieel
071	Crediteuren wegens huurgelden en vergoedingen
072	Goederen en waarden van derden in bewaring
073	Committenten en deposanten van goederen en waarden
074	Goederen en waarden gehouden voor rekening van derden
075	Crediteuren wegens goederen en waarden gehouden voor rekening van derden
09	Diverse rechten en verplichtingen
1	Eigen vermogen, voorzieningen voor risico's en kosten en schulden op meer dan één jaar
10	Kapitaal
100	Geplaatst kapitaal
101	Niet-opgevraagd kapitaal
11	Uitgiftepremies
12	Herwaarderingsmeerwaarden
120	Herwaarderingsmeerwaarden op immateriële vaste activa
121	Herwaarderingsmeerwaarden op materiële vaste activa
122	Herwaarderingsmeerwaarden op financiële vaste activa
123	Herwaarderingsmeerwaarden op voorraden
124	Terugneming van waardeverminderingen op geldbeleggingen
13	Reserves
130	Wettelijke reserve
131	Onbeschikbare reserves
1310	Reserve voor eigen aandelen
1311	Andere onbeschikbare reserves
132	Belastingvrije reserves
133	Beschikbare reserves
14	Overgedragen winst of overgedragen verlies
15	Kapitaalsubsidies
16	Voorzieningen en uitgestelde belastingen
160	Voorzieningen voor pensioenen en soortgelijke verplichtingen
161	Voorzieningen voor belastingen
162	Voorzieningen voor grote herstellings- en onderhoudswerken
163	Voorzieningen voor milieuverplichtingen
164	Voorzieningen voor andere risico's en kosten
168	Uitgestelde belastingen
1680	Uitgestelde belastingen op kapitaalsubsidies
1681	Uitgestelde belastingen op gerealiseerde meerwaarden op immateriële vaste activa
1682	Uitgestelde belastingen op gerealiseerde meerwaarden op materiële vaste activa
1687	Uitgestelde belastingen op gerealiseerde meerwaarden op effecten uitgegeven door de Belgische openbare sector
1688	Buitenlandse uitgestelde belastingen
17	Schulden op meer dan één jaar
170	Achtergestelde leningen
1700	Converteerbare achtergestelde leningen
1701	Niet-converteerbare achtergestelde leningen
171	Niet-achtergestelde obligatieleningen
1710	Converteerbare obligatieleningen
1711	Niet-converteerbare obligatieleningen
172	Leasingschulden en soortgelijke schulden
173	Kredietinstellingen
1730	Schulden op rekening
1731	Promessen
1732	Acceptkredieten
174	Overige leningen
175	Handelsschulden
1750	Leveranciers
1751	Te betalen wissels
176	Ontvangen vooruitbetalingen op bestellingen
178	Borgtochten ontvangen in contanten
179	Overige schulden
19	Voorschot aan de vennoten op de verdeling van het netto-actief
2	Oprichtingskosten, vaste activa EN vorderingen op meer dan één jaar
20	Oprichtingskosten
200	Kosten van oprichting en kapitaalverhoging
201	Kosten bij uitgifte van leningen
202	Overige oprichtingskosten
204	Herstructureringskosten
21	Immateriële vaste activa
210	Kosten van onderzoek en ontwikkeling
211	Concessies, octrooien, licenties, knowhow, merken en soortgelijke rechten
212	Goodwill
213	Vooruitbetalingen op immateriële vaste activa
22	Terreinen en gebouwen
220	Terreinen
221	Gebouwen
222	Bebouwde terreinen
223	Overige zakelijke rechten op onroerende goederen
23	Installaties, machines en uitrusting
24	Meubilair en rollend materieel
25	Vaste activa in leasing of op grond van een soortgelijk recht
250	Terreinen en gebouwen in leasing
251	Installaties, machines en uitrusting in leasing
252	Meubilair en rollend materieel in leasing
26	Overige materiële vaste activa
27	Vaste activa in aanbouw en vooruitbetalingen
28	Financiële vaste activa
280	Deelnemingen in verbonden ondernemingen
2800	Deelnemingen in verbonden ondernemingen - aanschaffingswaarde
2801	Deelnemingen in verbonden ondernemingen - nog te storten bedragen
2808	Deelnemingen in verbonden ondernemingen - geboekte meerwaarden
2809	Deelnemingen in verbonden ondernemingen - geboekte waardeverminderingen
281	Vorderingen op verbonden ondernemingen
2810	Vorderingen op verbonden ondernemingen - vorderingen op rekening
2811	Vorderingen op verbonden ondernemingen - te innen wissels
2812	Vorderingen op verbonden ondernemingen - vastrentende effecten
2817	Vorderingen op verbonden ondernemingen - dubieuze debiteuren
2819	Vorderingen op verbonden ondernemingen - geboekte waardeverminderingen
282	Deelnemingen in ondernemingen waarmee een deelnemingsverhouding bestaat
2820	Deelnemingen met deelnemingsverhouding - aanschaffingswaarde
2821	Deelnemingen met deelnemingsverhouding - nog te storten bedragen
2828	Deelnemingen met deelnemingsverhouding - geboekte meerwaarden
2829	Deelnemingen met deelnemingsverhouding - geboekte waardeverminderingen
283	Vorderingen op ondernemingen waarmee een deelnemingsverhouding bestaat
2830	Vorderingen met deelnemingsverhouding - vorderingen op rekening
2831	Vorderingen met deelnemingsverhouding - te innen wissels
2832	Vorderingen met deelnemingsverhouding - vastrentende effecten
2837	Vorderingen met deelnemingsverhouding - dubieuze debiteuren
2839	Vorderingen met deelnemingsverhouding - geboekte waardeverminderingen
284	Andere aandelen
2840	Andere aandelen - aanschaffingswaarde
2841	Andere aandelen - nog te storten bedragen
2848	Andere aandelen - geboekte meerwaarden
2849	Andere aandelen - geboekte waardeverminderingen
285	Overige vorderingen
2850	Overige vorderingen - vorderingen op rekening
2851	Overige vorderingen - te innen wissels
2852	Overige vorderingen - vastrentende effecten
2857	Overige vorderingen - dubieuze debiteuren
2859	Overige vorderingen - geboekte waardeverminderingen
288	Borgtochten betaald in contanten
29	Vorderingen op meer dan één jaar
290	Handelsvorderingen
2900	Handelsdebiteuren
2901	Te innen wissels
2906	Vooruitbetalingen
2907	Dubieuze debiteuren
2909	Geboekte waardeverminderingen op handelsvorderingen
291	Overige vorderingen
2910	Vorderingen op rekening
2911	Te innen wissels
2917	Dubieuze debiteuren
2919	Geboekte waardeverminderingen op overige vorderingen
3	Voorraden en bestellingen in uitvoering
30	Grondstoffen
300	Grondstoffen - aanschaffingswaarde
309	Grondstoffen - geboekte waardeverminderingen
31	Hulpstoffen
310	Hulpstoffen - aanschaffingswaarde
319	Hulpstoffen - geboekte waardeverminderingen
32	Goederen in bewerking
320	Goederen in bewerking - aanschaffingswaarde
329	Goederen in bewerking - geboekte waardeverminderingen
33	Gereed product
330	Gereed product - aanschaffingswaarde
339	Gereed product - geboekte waardeverminderingen
34	Handelsgoederen
340	Handelsgoederen - aanschaffingswaarde
349	Handelsgoederen - geboekte waardeverminderingen
35	Onroerende goederen bestemd voor verkoop
350	Onroerende goederen bestemd voor verkoop - aanschaffingswaarde
359	Onroerende goederen bestemd voor verkoop - geboekte waardeverminderingen
36	Vooruitbetalingen op voorraadinkopen
360	Vooruitbetalingen op voorraadinkopen
369	Vooruitbetalingen op voorraadinkopen - geboekte waardeverminderingen
37	Bestellingen in uitvoering
370	Bestellingen in uitvoering - aanschaffingswaarde
371	Toegerekende winst
379	Bestellingen in uitvoering - geboekte waardeverminderingen
4	Vorderingen en schulden op ten hoogste een jaar
40	Handelsvorderingen
400	Handelsdebiteuren
401	Te innen wissels
404	Te innen opbrengsten
406	Vooruitbetalingen
407	Dubieuze debiteuren
409	Geboekte waardeverminderingen op handelsvorderingen
41	Overige vorderingen
410	Opgevraagd, niet-gestort kapitaal
411	Terug te vorderen btw
412	Terug te vorderen belastingen en voorheffingen
4120	Terug te vorderen belastingen - Belgische winstbelastingen
4125	Terug te vorderen belastingen - andere Belgische belastingen
4128	Terug te vorderen belastingen - buitenlandse belastingen
414	Te innen opbrengsten
416	Diverse vorderingen
417	Dubieuze vorderingen
418	Borgtochten betaald in contanten
419	Geboekte waardeverminderingen op overige vorderingen
42	Schulden op meer dan één jaar die binnen het jaar vervallen
43	Financiële schulden
430	Kredietinstellingen - leningen op rekening met vaste termijn
431	Kredietinstellingen - promessen
432	Kredietinstellingen - acceptkredieten
433	Kredietinstellingen - schulden in rekening-courant
439	Overige leningen
44	Handelsschulden
440	Leveranciers
441	Te betalen wissels
444	Te ontvangen facturen
45	Schulden met betrekking tot belastingen, bezoldigingen en sociale lasten
450	Geraamd bedrag der belastingschulden
4500	Geraamde belastingschulden - Belgische winstbelastingen
4505	Geraamde belastingschulden - andere Belgische belastingen
4508	Geraamde belastingschulden - buitenlandse belastingen
451	Te betalen btw
452	Te betalen belastingen
4520	Te betalen belastingen - Belgische winstbelastingen
4525	Te betalen belastingen - andere Belgische belastingen
4528	Te betalen belastingen - buitenlandse belastingen
453	Ingehouden voorheffingen
454	Rijksdienst voor Sociale Zekerheid
455	Bezoldigingen
456	Vakantiegeld
459	Andere sociale schulden
46	Ontvangen vooruitbetalingen op bestellingen
47	Schulden uit de bestemming van het resultaat
470	Dividenden en tantièmes over vorige boekjaren
471	Dividenden over het boekjaar
472	Tantièmes over het boekjaar
473	Andere rechthebbenden
48	Diverse schulden
480	Vervallen obligaties en coupons
488	Borgtochten ontvangen in contanten
489	Andere diverse schulden
49	Overlopende rekeningen
490	Over te dragen kosten
491	Verkregen opbrengsten
492	Toe te rekenen kosten
493	Over te dragen opbrengsten
499	Wachtrekeningen
5	Geldbeleggingen en Liquide middelen
50	Eigen aandelen
51	Aandelen en geldbeleggingen andere dan vastrentende beleggingen
510	Aandelen - aanschaffingswaarde
5100	Aandelen - aanschaffingswaarde
5101	Aandelen - nog te storten bedragen
511	Geldbeleggingen andere dan vastrentende beleggingen
5110	Geldbeleggingen - aanschaffingswaarde
519	Geboekte waardeverminderingen
52	Vastrentende effecten
520	Vastrentende effecten - aanschaffingswaarde
529	Vastrentende effecten - geboekte waardeverminderingen
53	Termijndeposito's
530	Termijndeposito's op meer dan één jaar
531	Termijndeposito's tussen één maand en één jaar
532	Termijndeposito's op ten hoogste één maand
539	Termijndeposito's - geboekte waardeverminderingen
54	Te incasseren vervallen waarden
55	Kredietinstellingen
550	Kredietinstellingen - rekening-courant
5500	Zichtrekeningen
5501	Rekening-courant
5509	Kredietinstellingen - geboekte waardeverminderingen
56	Postcheque- en girodienst
560	Rekening-courant
561	Uitgeschreven cheques
57	Kassen
570	Kassen - contanten
578	Kassen - zegels
58	Interne overboekingen
6	Kosten
60	Handelsgoederen, grond- en hulpstoffen
600	Aankopen van grondstoffen
601	Aankopen van hulpstoffen
602	Aankopen van diensten, werken en studies
603	Algemene onderaannemingen
604	Aankopen van handelsgoederen
605	Aankopen van onroerende goederen bestemd voor verkoop
608	Ontvangen kortingen, ristorno's en rabatten
609	Voorraadwijzigingen
6090	Voorraadwijzigingen van grondstoffen
6091	Voorraadwijzigingen van hulpstoffen
6094	Voorraadwijzigingen van handelsgoederen
6095	Voorraadwijzigingen van gekochte onroerende goederen bestemd voor verkoop
61	Diensten en diverse goederen
617	Uitzendkrachten en personen ter beschikking gesteld van de onderneming
618	Bezoldigingen, premies voor buitenwettelijke verzekeringen, ouderdoms- en overlevingspensioenen van bestuurders
62	Bezoldigingen, sociale lasten en pensioenen
620	Bezoldigingen en rechtstreekse sociale voordelen
6200	Bestuurders of zaakvoerders
6201	Directiepersoneel
6202	Bedienden
6203	Arbeiders
6204	Andere personeelsleden
621	Werkgeversbijdragen voor sociale verzekeringen
622	Werkgeverspremies voor bovenwettelijke verzekeringen
623	Andere personeelskosten
624	Ouderdoms- en overlevingspensioenen
6240	Ouderdoms- en overlevingspensioenen - bestuurders of zaakvoerders
6241	Ouderdoms- en overlevingspensioenen - personeel
63	Afschrijvingen, waardeverminderingen en voorzieningen voor risico's en kosten
630	Afschrijvingen en waardeverminderingen op vaste activa - toevoeging
6300	Afschrijvingen op oprichtingskosten
6301	Afschrijvingen op immateriële vaste activa
6302	Afschrijvingen op materiële vaste activa
6308	Waardeverminderingen op immateriële vaste activa
6309	Waardeverminderingen op materiële vaste activa
631	Waardeverminderingen op voorraden
6310	Waardeverminderingen op voorraden - toevoeging
6311	Waardeverminderingen op voorraden - terugneming
632	Waardeverminderingen op bestellingen in uitvoering
6320	Waardeverminderingen op bestellingen in uitvoering - toevoeging
6321	Waardeverminderingen op bestellingen in uitvoering - terugneming
633	Waardeverminderingen op handelsvorderingen op meer dan één jaar
6330	Waardeverminderingen op handelsvorderingen op meer dan één jaar - toevoeging
6331	Waardeverminderingen op handelsvorderingen op meer dan één jaar - terugneming
634	Waardeverminderingen op handelsvorderingen op ten hoogste één jaar
6340	Waardeverminderingen op handelsvorderingen op ten hoogste één jaar - toevoeging
6341	Waardeverminderingen op handelsvorderingen op ten hoogste één jaar - terugneming
635	Voorzieningen voor pensioenen en soortgelijke verplichtingen
6350	Voorzieningen voor pensioenen - toevoeging
6351	Voorzieningen voor pensioenen - besteding en terugneming
636	Voorzieningen voor grote herstellings- en onderhoudswerken
6360	Voorzieningen voor grote herstellings- en onderhoudswerken - toevoeging
6361	Voorzieningen voor grote herstellings- en onderhoudswerken - besteding en terugneming
637	Voorzieningen voor milieuverplichtingen
6370	Voorzieningen voor milieuverplichtingen - toevoeging
6371	Voorzieningen voor milieuverplichtingen - besteding en terugneming
638	Voorzieningen voor andere risico's en kosten
6380	Voorzieningen voor andere risico's en kosten - toevoeging
6381	Voorzieningen voor andere risico's en kosten - besteding en terugneming
64	Andere bedrijfskosten
640	Bedrijfsbelastingen
641	Minderwaarden op de courante realisatie van materiële vaste activa
642	Minderwaarden op de realisatie van handelsvorderingen
643	Diverse bedrijfskosten
649	Als herstructureringskosten geactiveerde bedrijfskosten
65	Financiële kosten
650	Kosten van schulden
6500	Rente, commissies en kosten verbonden aan schulden
6501	Afschrijvingen op kosten bij uitgifte van leningen
6502	Andere kosten van schulden
6503	Geactiveerde intercalaire interesten
651	Waardeverminderingen op vlottende activa
6510	Waardeverminderingen op vlottende activa - toevoeging
6511	Waardeverminderingen op vlottende activa - terugneming
652	Minderwaarden op de realisatie van vlottende activa
653	Discontokosten op vorderingen
654	Wisselresultaten
655	Resultaten uit de omrekening van vreemde valuta
656	Voorzieningen met financieel karakter
6560	Voorzieningen met financieel karakter - toevoeging
6561	Voorzieningen met financieel karakter - besteding en terugneming
657	Diverse financiële kosten
659	Als herstructureringskosten geactiveerde financiële kosten
66	Niet-recurrente bedrijfs- of financiële kosten
660	Niet-recurrente afschrijvingen en waardeverminderingen
6600	Niet-recurrente afschrijvingen op oprichtingskosten
6601	Niet-recurrente afschrijvingen op immateriële vaste activa
6602	Niet-recurrente afschrijvingen op materiële vaste activa
661	Waardeverminderingen op financiële vaste activa
662	Voorzieningen voor niet-recurrente risico's en kosten
6620	Voorzieningen voor niet-recurrente bedrijfsrisico's en -kosten
66200	Voorzieningen voor niet-recurrente bedrijfsrisico's - toevoeging
66201	Voorzieningen voor niet-recurrente bedrijfsrisico's - besteding
6621	Voorzieningen voor niet-recurrente financiële risico's en kosten
66210	Voorzieningen voor niet-recurrente financiële risico's - toevoeging
66211	Voorzieningen voor niet-recurrente financiële risico's - besteding
663	Minderwaarden op de realisatie van vaste activa
6630	Minderwaarden op de realisatie van immateriële en materiële vaste activa
6631	Minderwaarden op de realisatie van financiële vaste activa
664	Andere niet-recurrente bedrijfskosten
668	Andere niet-recurrente financiële kosten
669	Als herstructureringskosten geactiveerde niet-recurrente kosten
6690	Geactiveerde niet-recurrente bedrijfskosten
6691	Geactiveerde niet-recurrente financiële kosten
67	Belastingen op het resultaat
670	Belgische belastingen op het resultaat van het boekjaar
6700	Verschuldigde of gestorte belastingen en voorheffingen
6701	Geactiveerde overschotten van betaalde belastingen en voorheffingen
6702	Geraamde belastingen
671	Belgische belastingen op het resultaat van vorige boekjaren
6710	Verschuldigde of betaalde belastingsupplementen
6711	Geraamde belastingsupplementen
6712	Gevormde fiscale voorzieningen
672	Buitenlandse belastingen op het resultaat van het boekjaar
673	Buitenlandse belastingen op het resultaat van vorige boekjaren
68	Overboeking naar de uitgestelde belastingen en naar de belastingvrije reserves
680	Overboeking naar de uitgestelde belastingen
689	Overboeking naar de belastingvrije reserves
69	Resultaatverwerking
690	Overgedragen verlies van het vorige boekjaar
691	Toevoeging aan het kapitaal en aan de uitgiftepremie
692	Toevoeging aan de reserves
6920	Toevoeging aan de wettelijke reserve
6921	Toevoeging aan de overige reserves
693	Over te dragen winst
694	Vergoeding van het kapitaal
695	Bestuurders of zaakvoerders
696	Werknemers
697	Andere rechthebbenden
7	Opbrengsten
70	Omzet
700	Verkopen en dienstprestaties
701	Verkopen en dienstprestaties - handelsgoederen
702	Verkopen en dienstprestaties - afgewerkte producten
703	Verkopen en dienstprestaties - diensten
704	Verkopen en dienstprestaties - onroerende goederen
705	Verkopen en dienstprestaties - andere
708	Toegekende kortingen, ristorno's en rabatten
71	Wijziging in de voorraad goederen in bewerking, gereed product en bestellingen in uitvoering
712	Wijziging in de voorraad goederen in bewerking
713	Wijziging in de voorraad gereed product
715	Wijziging in de voorraad onroerende goederen bestemd voor verkoop
717	Wijziging in de bestellingen in uitvoering
7170	Wijziging in de bestellingen in uitvoering - aanschaffingswaarde
7171	Wijziging in de bestellingen in uitvoering - toegerekende winst
72	Geproduceerde vaste activa
74	Andere bedrijfsopbrengsten
740	Bedrijfssubsidies en compenserende bedragen
741	Meerwaarden op de courante realisatie van materiële vaste activa
742	Meerwaarden op de realisatie van handelsvorderingen
743	Diverse bedrijfsopbrengsten
75	Financiële opbrengsten
750	Opbrengsten uit financiële vaste activa
751	Opbrengsten uit vlottende activa
752	Meerwaarden op de realisatie van vlottende activa
753	Kapitaal- en interestsubsidies
754	Wisselresultaten
755	Resultaten uit de omrekening van vreemde valuta
756	Diverse financiële opbrengsten
76	Niet-recurrente bedrijfs- of financiële opbrengsten
760	Terugneming van afschrijvingen en waardeverminderingen
7600	Terugneming van afschrijvingen en waardeverminderingen op immateriële vaste activa
7601	Terugneming van afschrijvingen en waardeverminderingen op materiële vaste activa
761	Terugneming van waardeverminderingen op financiële vaste activa
762	Terugneming van voorzieningen voor niet-recurrente risico's en kosten
7620	Terugneming van voorzieningen voor niet-recurrente bedrijfsrisico's en -kosten
7621	Terugneming van voorzieningen voor niet-recurrente financiële risico's en kosten
763	Meerwaarden op de realisatie van vaste activa
7630	Meerwaarden op de realisatie van immateriële en materiële vaste activa
7631	Meerwaarden op de realisatie van financiële vaste activa
764	Andere niet-recurrente bedrijfsopbrengsten
769	Andere niet-recurrente financiële opbrengsten
77	Regularisering van belastingen en terugneming van fiscale voorzieningen
771	Belgische belastingen op het resultaat
7710	Regularisering van verschuldigde of betaalde belastingen
7711	Regularisering van geraamde belastingen
7712	Terugneming van fiscale voorzieningen
773	Buitenlandse belastingen op het resultaat
78	Onttrekking aan de uitgestelde belastingen en de belastingvrije reserves
780	Onttrekking aan de uitgestelde belastingen
789	Onttrekking aan de belastingvrije reserves
79	Resultaatverwerking
790	Overgedragen winst van het vorige boekjaar
791	Onttrekking aan het kapitaal en aan de uitgiftepremies
792	Onttrekking aan de reserves
793	Over te dragen verlies
794	Tussenkomst van vennoten (of van de eigenaar) in het verlies
)";

// Turns the chart's text into posts in ID order. It walks over the text with views, so nothing is
// copied until a line proves to be a post. A new post needs just one more line in the text, at any
// place, since the sort puts it where it belongs. The text is a raw literal, so quotes and
// apostrophes in a title need no escape, but a closing bracket directly followed by a double quote
// would end the literal early.
std::vector<Post> ParseChart() {
    std::vector<Post> posts;
    // The part of the text not yet read. Taking a line off its front moves the view's start and
    // leaves the constant itself alone, so the views cut from it stay valid for the whole run.
    std::string_view rest = kChart;
    // The text ends in a line break, so after the last post `rest` is empty and the loop stops
    // there, without a further empty line to handle. An empty text would give an empty list.
    while (!rest.empty()) {
        // Counted from the start of `rest`, not of the whole text. For "57", a tab, "Kassen" and a
        // line break, `end` is 9: two digits, the tab and six letters. The search is for a single
        // ASCII character, so the accented letters in the titles cannot be mistaken for it in
        // UTF-8, where their bytes all lie above the ASCII range.
        const std::size_t end = rest.find('\n');
        // Leaves out the line break. When none is left, `end` is npos and substr takes everything
        // up to the end, so a last line without a line break is still read in full.
        const std::string_view line = rest.substr(0, end);
        // Steps over the line break, so with `end` at 9 the next line starts at 10. When the line
        // break is the last character, end + 1 equals the size, which substr accepts and answers
        // with an empty view. The npos case must be kept apart: npos + 1 wraps round to 0, so
        // substr would return the same text again and the loop would never end.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // The first tab is the border between ID and title. An ID can therefore hold no tab, while
        // a title may contain spaces, commas, hyphens and even further tabs, which would stay part
        // of it.
        const std::size_t tab = line.find('\t');
        // Passes over empty lines and lines without a tab. If they went on, the substr calls below
        // would take the whole line as the ID and, as npos + 1 is 0, the whole line once more as
        // the title. The skip is silent, so a line typed with spaces in place of the tab is simply
        // absent from the chart. `rest` has already moved on by now, so continuing here cannot
        // loop on the same line.
        if (tab == std::string_view::npos) continue;
        // For "57", a tab and "Kassen" the tab is at 2, so the ID is "57" and the title "Kassen";
        // the tab goes into neither. Both become strings of their own, so the post does not depend
        // on the text any more. The third value is the same empty string for all posts. The values
        // are given by position, so they must follow the order of Post's fields.
        posts.push_back(
            Post{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)), ""});
    }
    // IDs are compared as text, character by character, and not as numbers. An ID that begins
    // another goes before it, so a group comes ahead of its subdivisions: 66, 660, 6600, 6601,
    // 6602, 661. Compared as numbers, 661 would go before 6600, and 0, 00 and 000 would be equal,
    // though they are three different posts. The sort is stable, so two lines with the same ID
    // would both be kept, in the order of the text; nothing here removes duplicates.
    std::stable_sort(posts.begin(), posts.end(),
                     [](const Post& a, const Post& b) { return a.ID < b.ID; });
    return posts;
}

}  // namespace

// The shared chart for callers that just want to look at it. They get a reference to one const
// list, so no call copies the posts, and a reference or pointer into the list stays valid until
// the program's static objects are destroyed. Callers that need posts to change or to own use
// DefaultPosts.
const std::vector<Post>& DefaultPostList() {
    // Initialised when the function is first called, and the language sees to it that this happens
    // once even if several threads arrive together. The first call thus bears the cost of parsing
    // and sorting, and the later ones return at once. The chart's text is a compile-time constant,
    // so a call made while other static objects are still being initialised also finds it
    // complete.
    static const std::vector<Post> posts = ParseChart();
    return posts;
}

// A complete chart that belongs to the caller. Two calls give two charts that share no post, so
// renaming or removing a post in one changes neither the other nor the list from DefaultPostList.
Posts DefaultPosts() {
    // Begins from the value that Posts::Empty() gives, and the default posts are added behind
    // whatever that holds.
    Posts chart = Posts::Empty();
    // Taken by reference, so the one copy of a post is the one that make_unique places on the
    // heap. Appending in the list's sequence carries its ID order over to the chart: 57, 570, 578,
    // 58.
    for (const Post& post : DefaultPostList())
        chart.push_back(std::make_unique<Post>(post));
    // Handing the chart back passes ownership of the heap posts to the caller; this function keeps
    // no pointer to them.
    return chart;
}

// Returns a new list at each call, so a caller may change its labels without affecting the
// defaults that others get. The colours are stored as plain numbers and reach the contact table
// through the books' Labels.
data::List<ColorLabel> DefaultLabels() {
    // The values are given by position. Going by the contact table's test, which expects text 0
    // and background 11862015 for the label "bank# rekening uittreksel", the third value is the
    // text colour and the fourth the background. Exchanging the two would still compile and would
    // swap the colours on screen. The first two entries share the word "factuur" and the
    // background 11842740, so it is the first word and the text colour, 200 against 13107200, that
    // tell them apart.
    return {ColorLabel{"aankoop", "factuur", 200, 11842740},
            ColorLabel{"verkoop", "factuur", 13107200, 11842740},
            ColorLabel{"bank", "rekening uittreksel", 0, 11862015}};
}

}  // namespace kestrel
