#pragma once

#include <QString>

// A news article as the department writes them, `length` characters of it: paragraphs with
// emphasis, links and colour, and every tenth a table.
inline QString ordinaryArticle(qsizetype length)
{
    const QString paragraph = QStringLiteral(
        "<p style=\"text-indent: 2em; font-size: 14px; line-height: 1.7;\">"
        "12月12日，澜禾省公安厅召开<b>全省冬季道路交通安全</b>工作会议，通报了今年以来全省"
        "道路交通安全形势，部署了<a href=\"http://news.example/a.html\">冬季事故预防</a>工作。"
        "会议要求各地公安交管部门<span style=\"color: #c00\">严查酒驾醉驾</span>、超速超员等"
        "交通违法行为，加强农村道路和山区道路的巡查管控。</p>\n");
    const QString table = QStringLiteral(
        "<table border=\"1\" cellpadding=\"4\"><tr><th>地区</th><th>事故</th><th>同比</th></tr>"
        "<tr><td>澜州市</td><td>120</td><td>下降5%</td></tr>"
        "<tr><td>青屿市</td><td>98</td><td>下降3%</td></tr></table>\n");
    QString html = QStringLiteral("<div style=\"padding: 10px\"><h2>冬季道路交通安全</h2>");
    for (int i = 0; html.size() < length; ++i)
        html += i % 10 == 9 ? table : paragraph;
    return html.left(length);
}
