// Placeholder web application: it speaks the start-up handshake with the
// native side and records every call the native side makes, so that a window
// shows it is alive and tests can read what reached the page.
// ES5 without the DOM, as the embedded script engine of the test builds runs it.
(function () {
  'use strict';

  var initCompleteAnswered = false;

  // Every call of nativeCommsReceiver, oldest first: {name, data, source}.
  window.nativeCommsCalls = [];

  window.nativeCommsReceiver = function (name, data, source) {
    window.nativeCommsCalls.push({ name: name, data: data, source: source });
    console.log('nativeCommsReceiver: ' + name);
    // The native side may send this again (a reload, a repeated handshake);
    // the page initialises once per load.
    if (name === 'cef-to-js::CEF_CONTAINER_INIT_COMPLETE' && !initCompleteAnswered) {
      initCompleteAnswered = true;
      var native = window.CefContainerInterface;
      native['js-to-cef::WEB_FRONT_INIT_COMPLETE']();
      native.postMessage({ msg: 'nativeBroadcast:INITIALIZED' });
    }
  };

  window.CefContainerInterface['js-to-cef::WEB_FRONT_INTERFACE_AVAILABLE']();
  console.log('Placeholder web application loaded');
})();
