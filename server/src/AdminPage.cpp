// The review page of question reports: one HTML page, its script and its style, served from
// /admin/. The page holds no secret: it asks the keeper for the admin token, keeps it in
// sessionStorage only, and sends it with each request for /admin/reports.json. Every text of a
// report reaches the page through textContent, never as markup.
#include "Board.h"

namespace zvb {

const char* const kAdminPageHtml = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="referrer" content="no-referrer">
<title>Zentrovan: question reports</title>
<link rel="stylesheet" href="/admin/reports.css">
<script src="/admin/reports.js" defer></script>
</head>
<body data-state="starting">
<header>
<h1>Question reports</h1>
<p id="status" role="status"></p>
<button id="logout" type="button" hidden>Forget the token</button>
</header>
<form id="login" hidden>
<label for="token">Admin token</label>
<input id="token" type="password" autocomplete="off" spellcheck="false">
<button type="submit">Open the reports</button>
<p id="login-error" class="error" role="alert"></p>
</form>
<main id="list"></main>
</body>
</html>
)";

const char* const kAdminPageScript = R"('use strict';
(() => {
  const KEY = 'zentrovan-admin-token';
  const $ = (id) => document.getElementById(id);

  // Every text from a report goes in as a text node: no report can add markup to the page.
  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = String(text);
    return e;
  }

  function token() { return sessionStorage.getItem(KEY) || ''; }
  function setState(state, message) {
    document.body.dataset.state = state;
    $('status').textContent = message || '';
  }

  function ask(message) {
    $('list').replaceChildren();
    $('logout').hidden = true;
    $('login').hidden = false;
    $('login-error').textContent = message || '';
    setState('login', '');
    $('token').focus();
  }

  class Refused extends Error {}

  async function api(method, path) {
    let answer;
    try {
      answer = await fetch(path, { method, cache: 'no-store', credentials: 'omit',
                                   headers: { Authorization: 'Bearer ' + token() } });
    } catch (e) {
      throw new Error('the server cannot be reached');
    }
    if (answer.status === 401 || answer.status === 403) {
      sessionStorage.removeItem(KEY);
      throw new Refused('The server refused this token.');
    }
    if (!answer.ok) throw new Error('the server answered ' + answer.status);
    return answer.json();
  }

  function when(ms) { return new Date(ms).toISOString().replace('T', ' ').slice(0, 16) + ' UTC'; }

  function pairs(title, object) {
    const names = Object.keys(object || {});
    if (!names.length) return null;
    const box = el('div', 'pairs');
    box.append(el('h4', null, title));
    const dl = el('dl');
    for (const name of names) dl.append(el('dt', null, name), el('dd', null, object[name]));
    box.append(dl);
    return box;
  }

  function renderReport(r) {
    const li = el('li', r.settled ? 'report settled' : 'report');
    li.dataset.key = r.key;
    const meta = el('div', 'meta');
    meta.append(el('span', 'category', r.category || '(no category)'), el('span', 'time', when(r.created)));
    if (r.settled) meta.append(el('span', 'badge', 'settled ' + when(r.settledAt)));
    li.append(meta);
    if (r.summary) li.append(el('p', 'summary', r.summary));
    li.append(el('p', r.text ? 'text' : 'text empty', r.text || '(the player typed nothing)'));
    const more = el('details');
    more.append(el('summary', null, 'Device and attachments'));
    for (const part of [pairs('Dimensions', r.dimensions), pairs('Fields', r.fields)]) if (part) more.append(part);
    for (const a of r.attachments || []) {
      more.append(el('h4', null, a.name + ' (' + a.fileName + ', ' + a.contentType + ', ' + a.size + ' bytes)'));
      if (a.text !== undefined) more.append(el('pre', null, a.text));
    }
    li.append(more);
    const settle = el('button', 'settle', r.settled ? 'Settled' : 'Mark settled');
    settle.type = 'button';
    settle.disabled = r.settled;
    settle.addEventListener('click', () => {
      settle.disabled = true;
      api('POST', '/admin/reports/' + encodeURIComponent(r.key) + '/settle').then(load, failed);
    });
    li.append(settle);
    return li;
  }

  function renderQuestion(q) {
    const section = el('section', q.open ? 'question' : 'question settled');
    const head = el('h2');
    head.append(el('span', 'count', q.count + (q.count === 1 ? ' report' : ' reports') +
                                     (q.open ? ', ' + q.open + ' open' : ', all settled')),
                el('span', 'qtext', q.question || '(no question attached)'));
    section.append(head);
    const answers = el('ol', 'answers');
    ['A', 'B', 'C', 'D'].forEach((letter, i) => {
      const li = el('li');
      li.append(el('b', null, letter), el('span', null, q.answers[i] || ''));
      answers.append(li);
    });
    section.append(answers);
    const list = el('ul', 'reports');
    for (const r of q.reports) list.append(renderReport(r));
    section.append(list);
    return section;
  }

  async function load() {
    if (!token()) return ask('');
    const data = await api('GET', '/admin/reports.json');
    $('login').hidden = true;
    $('login-error').textContent = '';
    $('logout').hidden = false;
    $('list').replaceChildren(...data.questions.map(renderQuestion));
    setState('loaded', data.reports + (data.reports === 1 ? ' report, ' : ' reports, ') + data.open + ' open');
  }

  function failed(e) {
    if (e instanceof Refused) return ask(e.message);
    setState('error', 'Could not load the reports: ' + e.message);
  }

  $('login').addEventListener('submit', (event) => {
    event.preventDefault();
    const given = $('token').value.trim();
    $('token').value = '';
    if (!given) return ask('Type the admin token.');
    if (!/^[A-Za-z0-9._~+\/=-]+$/.test(given)) return ask('A token is made of letters, digits and -._~+/= only.');
    sessionStorage.setItem(KEY, given);
    load().catch(failed);
  });
  $('logout').addEventListener('click', () => {
    sessionStorage.removeItem(KEY);
    ask('');
  });
  load().catch(failed);
})();
)";

const char* const kAdminPageStyle = R"(:root { color-scheme: light; font-family: "DejaVu Sans", sans-serif; }
[hidden] { display: none !important; }
body { margin: 0 auto; max-width: 60rem; padding: 1rem 1.5rem; background: #f4f1ea; color: #1d1d28; }
header { display: flex; align-items: baseline; gap: 1.5rem; border-bottom: 2px solid #20305c; }
h1 { font-size: 1.5rem; margin: 0.5rem 0; color: #20305c; }
#status { flex: 1; margin: 0; color: #555; }
form { margin: 2rem 0; display: flex; flex-wrap: wrap; gap: 0.5rem; align-items: center; }
form .error { flex-basis: 100%; }
input { font: inherit; padding: 0.3rem 0.5rem; min-width: 20rem; }
button { font: inherit; padding: 0.25rem 0.8rem; cursor: pointer; }
.error { color: #a11; }
.question { background: #fff; border: 1px solid #c9c3b5; border-radius: 6px; margin: 1rem 0; padding: 0.5rem 1rem; }
.question.settled { opacity: 0.65; }
h2 { font-size: 1.1rem; display: flex; flex-direction: column; gap: 0.2rem; margin: 0.4rem 0; }
h2 .count { font-size: 0.8rem; color: #20305c; text-transform: uppercase; letter-spacing: 0.05em; }
.answers { list-style: none; padding: 0; display: grid; grid-template-columns: 1fr 1fr; gap: 0.2rem 1rem; }
.answers b { display: inline-block; width: 1.4rem; color: #b8860b; }
.reports { list-style: none; padding: 0; }
.report { border-top: 1px solid #e3ded2; padding: 0.5rem 0; }
.report.settled { color: #777; }
.meta { display: flex; gap: 1rem; font-size: 0.85rem; }
.category { font-weight: bold; }
.badge { color: #2a7a2a; }
.summary { font-weight: bold; margin: 0.3rem 0; }
.text, .summary, dd, pre { white-space: pre-wrap; overflow-wrap: anywhere; }
.text.empty { color: #888; font-style: italic; }
details { font-size: 0.85rem; margin: 0.3rem 0; }
dl { display: grid; grid-template-columns: max-content 1fr; gap: 0.1rem 1rem; margin: 0.2rem 0; }
dt { color: #555; }
dd { margin: 0; }
h4 { margin: 0.4rem 0 0.1rem; font-size: 0.85rem; }
pre { background: #f7f5f0; padding: 0.3rem; margin: 0; }
)";

}  // namespace zvb
