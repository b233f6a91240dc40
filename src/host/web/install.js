// The served page is an app a browser may install (its manifest is in the page's head) and plays
// offline once its service worker has kept it. Browsers allow a service worker only on https
// or on this machine's own addresses; elsewhere the page plays as a page.
if ('serviceWorker' in navigator && window.isSecureContext) {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('velixor-sw.js').catch(function (e) {
      console.warn('velixor: the page cannot be kept for offline play: ' + e);
    });
  });
}
