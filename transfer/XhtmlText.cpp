// SPDX-License-Identifier: MIT
#include "transfer/XhtmlText.h"

#include <QXmlStreamReader>

#include <libxml/HTMLparser.h>
#include <libxml/xmlsave.h>

#include <memory>

namespace xhtml {

bool isWellFormed(const QString& fragment)
{
    // Wrapped in one root element so that several top-level elements or bare text still parse. An
    // HTML-only entity such as &nbsp; or an unclosed <br> is an error here.
    QXmlStreamReader xml(QStringLiteral("<fragment>") + fragment + QStringLiteral("</fragment>"));
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

QString fromHtml(const QString& fragment)
{
    if (isWellFormed(fragment))
        return fragment;
    // Parsed as a whole page declared UTF-8, so libxml reads the bytes as UTF-8. Errors and
    // warnings are silenced and no network access is made.
    const QByteArray page =
        QByteArrayLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>") +
        fragment.toUtf8() + QByteArrayLiteral("</body></html>");
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        htmlReadMemory(page.constData(), int(page.size()), nullptr, "UTF-8",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        xmlFreeDoc);
    // When libxml returns no document at all, the fragment is kept as escaped text.
    if (!doc)
        return fragment.toHtmlEscaped();
    xmlNodePtr body = nullptr;
    for (xmlNodePtr node = xmlDocGetRootElement(doc.get()) ? xmlDocGetRootElement(doc.get())->children
                                                           : nullptr;
         node && !body; node = node->next)
        if (node->type == XML_ELEMENT_NODE &&
            xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>("body")) == 0)
            body = node;
    // Without a body element there is nothing to keep, and the result is empty.
    if (!body)
        return {};
    const std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> buffer(xmlBufferCreate(), xmlBufferFree);
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_AS_XML | XML_SAVE_NO_DECL);
    // Each child of the body is written in order as XML with no declaration, so the result is
    // again a fragment without the page around it.
    for (xmlNodePtr node = body->children; node; node = node->next)
        xmlSaveTree(save, node);
    xmlSaveClose(save);
    return QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                             xmlBufferLength(buffer.get()));
}

} // namespace xhtml
