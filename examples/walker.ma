//Maya ASCII 6.0 scene
//Name: walker.ma
// A leg of three joints driving a skinned mesh with one textured material,
// the hip turning over the playback range and the knee's weight bias keyed.
requires maya "6.0";
currentUnit -l centimeter -a degree -t film;
upAxis -ax "y";
playbackOptions -min 1 -max 24 -ast 1 -aet 24;
currentTime 1;
createNode joint -n "hip";
	setAttr ".t" 0 90 0;
createNode joint -n "knee" -p "|hip";
	addAttr -sn "weightBias" -ln "weightBias" -at "double" -dv 0.5;
	setAttr ".t" 0 -45 5;
createNode joint -n "foot" -p "|hip|knee";
	setAttr ".t" 0 -40 -5;
createNode transform -n "leg";
createNode mesh -n "legShape" -p "|leg";
createNode mesh -n "legShapeOrig" -p "|leg";
	setAttr ".io" yes;
createNode animCurveTA -n "hip_rotateY";
	setAttr ".tan" 18;
	setAttr ".wgt" no;
	setAttr -s 2 ".ktv[0:1]"  1 0 24 90;
createNode animCurveTU -n "knee_weightBias";
	setAttr ".tan" 18;
	setAttr ".wgt" no;
	setAttr -s 3 ".ktv[0:2]"  1 0.5 12 1 24 0.25;
createNode skinCluster -n "legSkin";
createNode lambert -n "skin";
createNode shadingEngine -n "skinSG";
createNode file -n "skinColor";
	setAttr ".ftn" -type "string" "textures/skin.tga";
connectAttr "hip_rotateY.o" "|hip.ry";
connectAttr "knee_weightBias.o" "|hip|knee.weightBias";
connectAttr "|hip.wm[0]" "legSkin.ma[0]";
connectAttr "|hip|knee.wm[0]" "legSkin.ma[1]";
connectAttr "|hip|knee|foot.wm[0]" "legSkin.ma[2]";
connectAttr "|leg|legShapeOrig.o" "legSkin.ip[0].ig";
connectAttr "legSkin.og[0]" "|leg|legShape.i";
connectAttr "skin.oc" "skinSG.ss";
connectAttr "|leg|legShape.iog[0]" "skinSG.dsm[0]";
connectAttr "skinColor.oc" "skin.c";
// End of walker.ma
