'use strict';
// Which view the page opens, decided before the program loads, so that the
// screen's xterm.js downloads beside it rather than after it: a link's
// #feed or #screen, else the reading view where the pointer is a finger or
// the window narrow. page.js takes the view and the loading script from
// here.
(function () {
  const hash = location.hash;
  const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  const view = hash === '#feed' || hash === '#screen' ? hash.slice(1)
    : coarse || window.innerWidth < 600 ? 'feed' : 'screen';
  window.meldrokView = view;
  window.meldrokXterm = null;
  // xterm.js, added once; a promise of its arrival. Its style is the
  // page's own (index.html): a style added later would lay the page out
  // anew. Added from the head, it keeps the page from being painted until
  // it has run (blocking="render", where the browser knows it): the header
  // alone would be laid out and painted once before the terminal, and
  // again with it.
  window.meldrokLoadXterm = function () {
    if (!window.meldrokXterm) {
      window.meldrokXterm = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'xterm.js';
        script.setAttribute('blocking', 'render');
        script.onload = resolve;
        script.onerror = () => reject(new Error('xterm.js'));
        document.head.append(script);
      });
      window.meldrokXterm.catch(() => {});
    }
    return window.meldrokXterm;
  };
  if (view === 'screen') {
    window.meldrokLoadXterm();
  }
})();
