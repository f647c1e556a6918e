//Maya ASCII 2018 scene
//Name: rig.ma
//Last modified: Thu, Mar 08, 2018 09:02:51 AM
//Codeset: 1252
requires maya "2018";
currentUnit -l meter -a degree -t ntsc;
fileInfo "application" "maya";
fileInfo "product" "Maya 2018";
createNode transform -s -n "persp";
	rename -uid "11111111-4AAA-4BBB-4CCC-000000000001";
	setAttr ".v" no;
createNode joint -n "root";
	rename -uid "11111111-4AAA-4BBB-4CCC-000000000002";
	setAttr ".t" -type "double3" 0 1 0 ;
createNode joint -n "arm" -p "root";
	rename -uid "11111111-4AAA-4BBB-4CCC-000000000003";
	setAttr ".t" -type "double3" 0.5 0 0 ;
	setAttr ".jo" -type "double3" 0 0 -90 ;
createNode animCurveTA -n "root_rotateY";
	rename -uid "11111111-4AAA-4BBB-4CCC-000000000004";
	setAttr ".tan" 18;
	setAttr -s 2 ".ktv[0:1]"  1 0 30 90;
createNode lambert -n "skin";
	rename -uid "11111111-4AAA-4BBB-4CCC-000000000005";
	setAttr ".c" -type "float3" 0.8 0.6 0.5 ;
select -ne :time1;
	setAttr ".o" 1;
connectAttr "root_rotateY.o" "root.ry";
connectAttr "root.s" "arm.is";
connectAttr "skin.msg" ":defaultShaderList1.s" -na;
// End of rig.ma
