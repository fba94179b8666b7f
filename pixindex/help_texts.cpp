/*
 * Builds the About window's text in English and in German, one string per line. The German list
 * keeps the English order entry for entry, with 19 entries each and empty strings between
 * paragraphs.
 */
#include "pixindex/help_texts.h"

#include "pixindex/page_lines.h"

namespace pixmoor {

std::vector<std::string> AboutTextEnglish() {
  // The address is copied into a std::string so that the contact line can be joined with "+"; a
  // literal and a plain char pointer cannot be added.
  const std::string home = HomePageAddress;
  // Adjacent literals with no comma between them join into one entry, so a long paragraph stays a
  // single line of the list.
  return {
      "PIXMOOR 97 - PICTURE INDEX",
      "MOORLAND PIXELWORKS",
      "",
      "Pixmoor 97 - Picture Index is (c) 1997 by Moorland Pixelworks. All rights reserved.",
      "",
      "This program is free of charge. You use it at your own risk.",
      "",
      "Pixmoor has two built-in languages, English and German. It switches to German by itself when it finds a "
      "German Windows 95.",
      "",
      "Every page Pixmoor writes starts with a header that leads its readers to our home page. To lead them to "
      "your own home page instead, place a text file PXM97.INI of two or three lines, HTML tags included, in the "
      "program's folder.",
      "",
      "The background picture can be changed by placing a picture PXM97.bmp in the same folder.",
      "",
      "Contact:",
      "  e-mail: info@pixmoor",
      "  home page: " + home,
      "  Moorland Pixelworks, Heideweg 7, 29640 Moordorf, Germany",
      "",
      "We would love to hear what you think of Pixmoor: please send us your comments!",
  };
}

// German letters are single Windows-1252 bytes written as hex escapes. A literal is split after an
// escape whenever a hex digit follows, as in "\xF6" "chte", because the escape would otherwise
// take in the "c".
std::vector<std::string> AboutTextGerman() {
  const std::string home = HomePageAddress;
  return {
      "PIXMOOR 97 - BILDERINDEX",
      "MOORLAND PIXELWORKS",
      "",
      "Pixmoor 97 - Bilderindex ist (c) 1997 Moorland Pixelworks. Alle Rechte vorbehalten.",
      "",
      "Dieses Programm ist kostenlos. Die Benutzung erfolgt auf eigene Gefahr.",
      "",
      "Pixmoor kennt zwei Sprachen, Englisch und Deutsch. Auf einem deutschen Windows 95 schaltet es von selbst "
      "auf Deutsch um.",
      "",
      "Jede Seite, die Pixmoor schreibt, beginnt mit einem Kopf, der ihre Leser zu unserer Internet-Seite f\xFChrt. "
      "Wer sie lieber zur eigenen Internet-Seite f\xFChren m\xF6" "chte, legt eine Textdatei PXM97.INI mit zwei oder "
      "drei Zeilen, HTML-Tags eingeschlossen, in das Verzeichnis des Programms.",
      "",
      "Das Hintergrundbild l\xE4sst sich \xE4ndern: einfach ein Bild PXM97.bmp in dasselbe Verzeichnis legen.",
      "",
      "Kontakt:",
      "  E-Mail: info@pixmoor",
      "  Internet-Seite: " + home,
      "  Moorland Pixelworks, Heideweg 7, 29640 Moordorf",
      "",
      "Wir freuen uns \xFC" "ber Ihre Meinung zu Pixmoor: schreiben Sie uns!",
  };
}

}  // namespace pixmoor
